#pragma once

#include <QString>
#include <QStringList>

// Starts other programs by their bare name without waiting for them. A name is looked for in a
// list of folders, in order; the launcher's list is its own folder followed by the folders of
// PATH, so that a build tree or an installation starts the editor that sits beside it.
class ProgramStarter
{
public:
    enum class Outcome { Started, NotFound, Failed };

    struct Result
    {
        Outcome outcome = Outcome::NotFound;
        QString name; // the bare name asked for
        QString path; // where it was found; empty when not found
    };

    // The launcher's own folder, then PATH as it is when the starter is made.
    ProgramStarter();
    // Exactly these folders, in order; PATH is not consulted.
    explicit ProgramStarter(QStringList folders);

    const QStringList &folders() const { return m_folders; }

    // The full path of the first executable file called `name` in the folders; empty if none.
    QString locate(const QString &name) const;

    Result start(const QString &name) const;

    // Starts the first name that is found; a found program that fails to start ends the search,
    // since trying the next one would hide the failure.
    Result startFirstOf(const QStringList &names) const;

private:
    QStringList m_folders;
};
