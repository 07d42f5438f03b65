#include "cli/Convert.h"

#include "document/CodePage.h"
#include "document/ConversionError.h"
#include "document/DrawingFile.h"
#include "document/ModLumeno.h"
#include "document/UiServices.h"
#include "document/lmnDraw.h"

#include "document/VbConvert.h"
#include "output/ImageExport.h"
#include "output/PageExport.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace cli {

namespace {

const char *kUsage =
    "usage: tessary-convert IN.vemo OUT.vemo     rewrite a drawing (OUT may be - for standard output)\n"
    "       tessary-convert IN.vemo OUT.(png|bmp|gif|tif|tiff|jpg|jpeg|wmf|svg|pdf) [--zoom Z]\n"
    "                                            export the page as the editor does\n"
    "       tessary-convert --info IN.vemo       describe a drawing\n";

// The converter's page starts as a freshly started editor's canvas does.
class HeadlessHost : public DocumentHost
{
public:
    PageSettings page() const override { return m_page; }
    void setPage(const PageSettings &page) override { m_page = page; }
    void setFileName(const std::string &, const std::string &) override { }
    void documentReplaced() override { }

private:
    PageSettings m_page;
};

std::string extensionOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

const char *kindName(int32_t typeDraw)
{
    switch (typeDraw) {
    case TypeDraw::Polyline: return "Polyline";
    case TypeDraw::Scribble: return "Scribble";
    case TypeDraw::FreePolygon: return "FreePolygon";
    case TypeDraw::Polygon: return "Polygon";
    case TypeDraw::RectAngle: return "RectAngle";
    case TypeDraw::Ellipse: return "Ellipse";
    case TypeDraw::Text: return "Text";
    case TypeDraw::PolyDraw: return "PolyDraw";
    case TypeDraw::TextFrame: return "TextFrame";
    case TypeDraw::Curve: return "Curve";
    default: return "Other";
    }
}

void countKinds(const lmnScene &scene, std::map<std::string, int> &counts, int &total)
{
    for (const ObjectPtr &object : scene.SceneObjects()) {
        if (auto *group = dynamic_cast<const lmnScene *>(object.get())) {
            ++counts["Scene"];
            countKinds(*group, counts, total);
            continue;
        }
        ++counts[kindName(object->TypeDraw())];
        ++total;
    }
}

bool open(HeadlessHost &host, const std::string &in)
{
    return DrawingFile::OpenDraw(host, in, in);
}

int info(const std::string &in)
{
    HeadlessHost host;
    if (!open(host, in))
        return 1;
    const PageSettings page = host.page();
    std::map<std::string, int> counts;
    int total = 0;
    countKinds(*ModLumeno::app().RootScene, counts, total);
    std::printf("Page: %d x %d\n", page.CanvasWidth, page.CanvasHeight);
    std::printf("BackColor: %d\n", page.BackColor);
    std::printf("Objects: %d\n", total);
    for (const auto &[kind, count] : counts)
        std::printf("  %s: %d\n", kind.c_str(), count);
    return 0;
}

int rewrite(const std::string &in, const std::string &out)
{
    HeadlessHost host;
    if (!open(host, in))
        return 1;
    if (out == "-") {
        std::string text = DrawingFile::DrawingText(host.page(), *ModLumeno::app().RootScene);
        ModLumeno::reset(); // the text is all we need now; give the objects' memory back
        codepage::encodeFileText(text);
        const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        if (!ok)
            std::fprintf(stderr, "Error writing to standard output.\n");
        return ok ? 0 : 1;
    }
    return DrawingFile::SaveDraw(host, out, out) ? 0 : 1;
}

int exportPage(const std::string &in, const std::string &out, float zoom)
{
    HeadlessHost host;
    if (!open(host, in))
        return 1;
    ModLumeno::ClearSelection();
    lmnScene &scene = *ModLumeno::app().RootScene;
    const PageSettings page = host.page();
    const QString target = QString::fromStdString(out);
    QString error;
    bool ok;
    const std::string ext = extensionOf(out);
    if (ext == "wmf") {
        ok = output::WritePageMetafile(scene, page.CanvasWidth, page.CanvasHeight, zoom, target, &error);
    } else if (ext == "svg" || ext == "pdf") {
        ok = output::WritePageVector(scene, page.CanvasWidth, page.CanvasHeight, zoom, target, &error);
    } else {
        const QImage image = output::RenderPageImage(scene, page.CanvasWidth, page.CanvasHeight, zoom);
        ok = output::SaveBitmapFile(image, target, &error);
    }
    if (!ok) {
        std::fprintf(stderr, "ERROR! %s Not Saved!%s%s\n", out.c_str(), error.isEmpty() ? "" : " ",
                     error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

bool isImageExtension(const std::string &ext)
{
    static const char *const known[] = { "png", "bmp", "gif", "tif", "tiff", "jpg", "jpeg", "wmf", "svg", "pdf" };
    return std::find(std::begin(known), std::end(known), ext) != std::end(known);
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
            zoom = vb::toReal(args[i + 1]);
        } catch (const ConversionError &) {
            return false;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        return zoom >= 0.05f && zoom <= 4.0f;
    }
    return true;
}

} // namespace

bool needsGuiApplication(const std::vector<std::string> &args)
{
    return args.size() >= 2 && args[0] != "--info" && extensionOf(args[1]) != "vemo" && args[1] != "-";
}

int run(const std::vector<std::string> &arguments)
{
    try {
        std::vector<std::string> args = arguments;
        float zoom = 1.0f;
        if (!takeZoom(args, zoom)) {
            std::fputs("The zoom must be a number from 0.05 to 4.\n", stderr);
            return 2;
        }
        if (args.size() == 2 && args[0] == "--info")
            return info(args[1]);
        if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
            const std::string ext = extensionOf(args[1]);
            if (args[1] == "-" || ext == "vemo")
                return rewrite(args[0], args[1]);
            if (isImageExtension(ext))
                return exportPage(args[0], args[1], zoom);
            std::fprintf(stderr, "Cannot write \"%s\": unknown output format.\n", args[1].c_str());
            return 2;
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
}

} // namespace cli
