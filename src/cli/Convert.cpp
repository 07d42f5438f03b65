/*
 * Carries out the converter's command line: rewrite a drawing, export its page as an image, make a
 * small picture of it, or list what it holds. run() strips the options from a copy of the
 * arguments and picks the action from what remains; each action reads its input through open().
 * The exit code is 0 for success, 1 when reading, writing or memory fails, and 2 for a command
 * line it cannot use. needsGuiApplication() judges the arguments separately, without running
 * anything.
 */
#include "cli/Convert.h"

#include "base/CodePage.h"
#include "base/ConversionError.h"
#include "base/SafeFile.h"
#include "base/VbConvert.h"
#include "document/Kinds.h"
#include "document/lmnScene.h"
#include "editor/DocumentFiles.h"
#include "output/ImageExport.h"
#include "output/PageExport.h"
#include "tools/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <optional>

namespace cli {

namespace {

    // A drawing as the converter holds it: the page starts as a freshly started editor's does.
    struct Drawing
    {
        PageSettings page;
        std::shared_ptr<lmnScene> scene;
    };

    // Reads as the editor's Open does, with its messages.
    std::optional<Drawing> open(const std::string &in)
    {
        std::optional<DrawingFile::Parsed> parsed
            = DocumentFiles::Read(in, &tools::CreateObjectForKeyword);
        // The callers turn an empty result into exit code 1 and add no message of their own.
        if (!parsed)
            return std::nullopt;
        // Braces evaluate from left to right, so PageOf still sees the whole parse result before
        // the scene is moved out of it.
        return Drawing { DocumentFiles::PageOf(*parsed, PageSettings {}),
            std::move(parsed->scene) };
    }

    std::string extensionOf(const std::string &path)
    {
        const size_t slash = path.find_last_of('/');
        const size_t dot = path.find_last_of('.');
        // A dot before the last slash belongs to a folder name: "a.b/file" has no extension, while
        // "x/page.PNG" gives "png".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return {};
        std::string ext = path.substr(dot + 1);
        // The cast matters for bytes above 127: std::tolower is undefined for negative values,
        // which a signed char would produce.
        for (char &c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return ext;
    }

    void countKinds(const lmnScene &scene, std::map<std::string, int> &counts, int &total)
    {
        for (const ObjectPtr &object : scene.SceneObjects()) {
            // A group is counted as "Scene" and its members are counted in turn, but the group
            // itself stays out of `total`. One group of two lines gives Scene 1 and a total of 2.
            if (auto *group = dynamic_cast<const lmnScene *>(object.get())) {
                ++counts["Scene"];
                countKinds(*group, counts, total);
                continue;
            }
            const std::string_view kind = Kinds::keyword(object->TypeDraw());
            // Objects whose kind has no keyword are gathered under "Other"; a name met for the
            // first time starts at 0.
            ++counts[kind.empty() ? "Other" : std::string(kind)];
            ++total;
        }
    }

    int info(const std::string &in)
    {
        const std::optional<Drawing> drawing = open(in);
        if (!drawing)
            return 1;
        const PageSettings &page = drawing->page;
        std::map<std::string, int> counts;
        int total = 0;
        countKinds(*drawing->scene, counts, total);
        std::printf("Page: %d x %d\n", page.CanvasWidth, page.CanvasHeight);
        std::printf("BackColor: %d\n", page.BackColor);
        std::printf("Objects: %d\n", total);
        // std::map keeps its keys sorted, so the kinds are listed in the same order whatever their
        // order in the drawing.
        for (const auto &[kind, count] : counts)
            std::printf("  %s: %d\n", kind.c_str(), count);
        return 0;
    }

    int rewrite(const std::string &in, const std::string &out)
    {
        std::optional<Drawing> drawing = open(in);
        if (!drawing)
            return 1;
        if (out == "-") {
            std::string text = DrawingFile::DrawingText(drawing->page, *drawing->scene);
            drawing.reset(); // the text is all we need now; give the objects' memory back
            codepage::encodeFileText(text);
            // A successful fwrite may only have filled the buffer, so the flush is checked as
            // well; a full disk behind a redirected output can show up there first.
            const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
                && std::fflush(stdout) == 0;
            if (!ok)
                std::fprintf(stderr, "Error writing to standard output.\n");
            return ok ? 0 : 1;
        }
        // The scene must live until Write returns, unlike the branch above, which can release it
        // once the text exists.
        return DocumentFiles::Write(out, drawing->page, *drawing->scene) ? 0 : 1;
    }

    int exportPage(const std::string &in, const std::string &out, float zoom, output::Edges edges)
    {
        const std::optional<Drawing> drawing = open(in);
        if (!drawing)
            return 1;
        lmnScene &scene = *drawing->scene;
        const PageSettings &page = drawing->page;
        QString error;
        const bool ok = output::WritePage(scene, page.CanvasWidth, page.CanvasHeight, zoom,
            QString::fromStdString(out), &error, edges);
        if (!ok) {
            // The separating space is printed only when there is a cause to follow it.
            std::fprintf(stderr, "ERROR! %s Not Saved!%s%s\n", out.c_str(),
                error.isEmpty() ? "" : " ", error.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    // The page as a small picture, its longest side `size` pixels and its shape kept: what file
    // managers show, smooth, since a picture this small would be all jagged edges. Written as the
    // extension names a bitmap format, else as PNG (thumbnailers name their output files as they
    // like).
    int thumbnail(const std::string &in, const std::string &out, int size)
    {
        const std::optional<Drawing> drawing = open(in);
        if (!drawing)
            return 1;
        const int width = drawing->page.CanvasWidth, height = drawing->page.CanvasHeight;
        const int longest = std::max(width, height);
        // Scales the longest side to `size`: a 1000 x 500 page at size 256 is drawn at zoom 0.256.
        const float zoom = float(size) / float(longest);
        // The long side is exactly `size` and the other follows in proportion, 256 x 128 for that
        // page. The floor of 1 keeps a very thin page from vanishing: 4000 x 5 at size 100 works
        // out at 0.125, which would round to 0.
        const QSize target = width >= height
            ? QSize(size, std::max(1, int(std::lround(double(height) * size / width))))
            : QSize(std::max(1, int(std::lround(double(width) * size / height))), size);
        QImage picture = output::RenderPageImage(
            *drawing->scene, width, height, zoom, {}, output::Edges::Smooth);
        // The page extent rounds each side on its own; the picture keeps the promised size.
        if (!picture.isNull() && picture.size() != target)
            picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = QString::fromStdString(out);
        const output::ImageFormat *format = output::formatForFile(path);
        QString error;
        bool ok = false;
        // An unknown extension and a format that is not a bitmap both take the PNG branch, under
        // the name the caller gave.
        if (format && format->kind == output::ImageFormat::Kind::Bitmap) {
            ok = output::SaveBitmapFile(picture, path, &error);
        } else {
            safefile::File file(path);
            // The order counts: commit is reached only after the file was opened and the whole
            // picture written, so a failed save is never committed.
            ok = !picture.isNull() && safefile::open(file, &error) && picture.save(&file, "PNG")
                && safefile::commit(file, &error);
            // QImage::save gives no reason for a failure, so the file is asked when nothing else
            // has filled in the message.
            if (!ok && error.isEmpty())
                error = safefile::failureCause(file);
        }
        if (!ok) {
            std::fprintf(stderr, "ERROR! %s Not Saved!%s%s\n", out.c_str(),
                error.isEmpty() ? "" : " ", error.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    // Reads "--size N" out of the arguments: 0 when absent, -1 when N is not 1 .. 4096.
    int takeSize(std::vector<std::string> &args)
    {
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] != "--size")
                continue;
            if (i + 1 >= args.size())
                return -1;
            const std::string value = args[i + 1];
            // Option and value leave the list together before the value is checked. Only the first
            // --size is taken; a second one stays behind and upsets the argument count in run().
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            // At most four characters, all digits, so std::stoi can neither throw nor overflow,
            // and signs and spaces are refused. "0256" is read as 256, while "0" and "5000" pass
            // here and fail the range test.
            if (value.empty() || value.size() > 4
                || !std::all_of(
                    value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return -1;
            const int size = std::stoi(value);
            return size >= 1 && size <= 4096 ? size : -1;
        }
        return 0;
    }

    bool isImageExtension(const std::string &ext)
    {
        const auto formats = output::imageFormats();
        return std::any_of(formats.begin(), formats.end(), [&ext](const output::ImageFormat &f) {
            // extensionOf returns no dot, so the comparison skips the first character of the
            // table's extension.
            return f.kind != output::ImageFormat::Kind::None && f.extension + 1 == ext;
        });
    }

    // "png|gif|jpg|...": every format the converter writes.
    std::string exportExtensions()
    {
        // Built from the same table and the same test as isImageExtension, so the usage text names
        // exactly the formats that are accepted.
        std::string list;
        for (const output::ImageFormat &f : output::imageFormats()) {
            if (f.kind == output::ImageFormat::Kind::None)
                continue;
            if (!list.empty())
                list += '|';
            list += f.extension + 1;
        }
        return list;
    }

    // Takes `flag` out of the arguments, saying whether it was there.
    bool takeFlag(std::vector<std::string> &args, const char *flag)
    {
        // Removes the first occurrence only. A repeated flag stays in the list, where it counts as
        // a surplus argument.
        const auto at = std::find(args.begin(), args.end(), flag);
        if (at == args.end())
            return false;
        args.erase(at);
        return true;
    }

    // Reads "--zoom Z" out of the arguments; false when the value is not a zoom of 0.05 to 4.
    bool takeZoom(std::vector<std::string> &args, float &zoom)
    {
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] != "--zoom")
                continue;
            if (i + 1 >= args.size())
                return false;
            try {
                // Text that is not a number arrives as a ConversionError and is answered like a
                // value out of range.
                zoom = vb::toReal(args[i + 1]);
            } catch (const ConversionError &) {
                return false;
            }
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            // Both ends are allowed. The test is written so that a NaN fails it too.
            return zoom >= 0.05f && zoom <= 4.0f;
        }
        // No --zoom is not an error: `zoom` keeps the value the caller gave it.
        return true;
    }

} // namespace

bool needsGuiApplication(const std::vector<std::string> &args)
{
    // A sized picture is always rendered, whatever the output is called.
    if (std::find(args.begin(), args.end(), "--size") != args.end())
        return true;
    // Otherwise the output name in second place decides: "in.vemo out.png" gives true, while
    // "in.vemo out.vemo", "in.vemo -" and "--info in.vemo" give false.
    return args.size() >= 2 && args[0] != "--info" && extensionOf(args[1]) != "vemo"
        && args[1] != "-";
}

int run(const std::vector<std::string> &arguments)
{
    try {
        // The take functions erase what they read, so they work on a copy and the original length
        // stays available for comparison.
        std::vector<std::string> args = arguments;
        float zoom = 1.0f;
        if (!takeZoom(args, zoom)) {
            std::fputs("The zoom must be a number from 0.05 to 4.\n", stderr);
            return 2;
        }
        // Must come right after takeZoom: at this point a shorter list can only mean that --zoom
        // was there. Once takeFlag has run, --smooth would shorten it too.
        const bool zoomGiven = args.size() != arguments.size();
        const bool smooth = takeFlag(args, "--smooth");
        const int size = takeSize(args);
        if (size < 0) {
            std::fputs("The size must be a whole number of pixels from 1 to 4096.\n", stderr);
            return 2;
        }
        if (size > 0) {
            // A sized picture works out its own zoom and is smooth anyway, so both options are
            // refused beside --size. rfind("--", 0) == 0 tests whether the name begins with two
            // dashes.
            if (zoomGiven || smooth || args.size() != 2 || args[0].rfind("--", 0) == 0) {
                std::fputs("usage: tessary-convert --size N IN.vemo OUT.png\n", stderr);
                return 2;
            }
            return thumbnail(args[0], args[1], size);
        }
        if (args.size() == 2 && args[0] == "--info" && !smooth)
            return info(args[1]);
        // A first argument beginning with dashes is an option not known here, so it goes to the
        // usage text instead of being opened as a file.
        if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
            const std::string ext = extensionOf(args[1]);
            if (args[1] == "-" || ext == "vemo") {
                // A rewrite draws nothing: --smooth there is a mistake, answered by the usage.
                if (!smooth)
                    return rewrite(args[0], args[1]);
            } else if (isImageExtension(ext)) {
                return exportPage(
                    args[0], args[1], zoom, smooth ? output::Edges::Smooth : output::Edges::Exact);
            } else {
                // The arguments have the right shape and only the format is unknown, so the
                // message names the file in place of the full usage.
                std::fprintf(
                    stderr, "Cannot write \"%s\": unknown output format.\n", args[1].c_str());
                return 2;
            }
        }
        const std::string usage
            = "usage: tessary-convert IN.vemo OUT.vemo     rewrite a drawing (OUT may be - for "
              "standard output)\n"
              "       tessary-convert IN.vemo OUT.("
            + exportExtensions()
            + ") [--zoom Z] [--smooth]\n"
              "                                            export the page as the editor does;\n"
              "                                            --smooth antialiases bitmaps\n"
              "       tessary-convert --size N IN.vemo OUT.png\n"
              "                                            a picture of the page, its longest side "
              "N pixels\n"
              "       tessary-convert --info IN.vemo       describe a drawing\n";
        // Reached with a wrong number of arguments, an unknown option, or --smooth beside --info
        // or a rewrite.
        std::fputs(usage.c_str(), stderr);
        return 2;
    } catch (const std::bad_alloc &) {
        // bad_alloc derives from std::exception, so its handler has to stand first to be chosen.
        // It writes a fixed text and builds no string while memory is short.
        std::fputs("Error: Out of memory\n", stderr);
        return 1;
    } catch (const std::exception &e) {
        // Whatever else an action throws as a std::exception ends here as a message and exit code
        // 1, not as an abort.
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
}

} // namespace cli
