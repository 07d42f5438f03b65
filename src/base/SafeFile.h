#pragma once

#include <QSaveFile>
#include <QString>

#include <string>

// Every file the program writes goes through these, so that either all of it lands or the
// older file stays exactly as it was, and a failure always comes back with its cause.
namespace safefile {

// A save file that notices every write the disk took only in part. On a full disk or past a
// file-size limit a write can be cut short without an error, and encoders (Qt's text stream,
// TIFF, SVG) then carry on: QSaveFile alone would commit the cut-off file.
class File : public QSaveFile
{
public:
    explicit File(const QString &path)
        : QSaveFile(path)
    { }
    ~File() override;

    bool cutShort() const { return m_cutShort; }

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    friend bool open(File &file, QString *error);
    friend bool commit(File &file, QString *error);
    friend void dropUnfinished();
    // Keeps the temporary file's name while it is written, for dropUnfinished.
    void remember();
    void forget();

    bool m_cutShort = false;
    // The temporary file being written, while it is open.
    std::string m_temporary;
};

// Opens `file` for writing. A path naming something other than a regular file (a device, a
// pipe, a folder) is refused: putting a file in its place would break what it is.
bool open(File &file, QString *error);

// Commits only when every byte reached the file, else drops the temporary file and keeps the
// older one.
bool commit(File &file, QString *error);

// What went wrong on the way to the disk, or an empty text when nothing did.
QString failureCause(const File &file);

// Removes the temporary file of every file still being written. For a program that must end
// at once (out of memory where Qt cannot throw), so that it leaves nothing beside its output.
void dropUnfinished();

// open, one write of `data` and commit.
bool write(const QString &path, const QByteArray &data, QString *error);

} // namespace safefile
