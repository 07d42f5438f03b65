/*
 * Checks the list of recently used files both in memory and in the settings, where it occupies the
 * slots MRU/1 to MRU/4. The tests write the slots first, so that entries from an earlier run do
 * not count.
 */
#include "shell/recentfiles.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Gives four values whatever is stored, since an unused slot reads as an empty string.
QStringList keys()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
    QStringList values;
    for (int i = 1; i <= 4; ++i)
        values << s.value("MRU/" + QString::number(i)).toString();
    return values;
}

// Removes the whole group first, so slots beyond the given values disappear. Slots count from 1,
// the list from 0.
void setKeys(const QStringList &values)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
    s.remove("MRU");
    for (int i = 0; i < values.size(); ++i)
        s.setValue("MRU/" + QString::number(i + 1), values[i]);
}

TEST(RecentFiles, EmptyKeysCloseUp)
{
    setKeys({ "", "/d/b.vemo", "", "/d/c.vemo" });
    RecentFiles recent;
    recent.load();
    EXPECT_EQ(recent.files(), QStringList({ "/d/b.vemo", "/d/c.vemo" }));
}

TEST(RecentFiles, MovesAPathToTheFrontWithoutDuplicates)
{
    setKeys({});
    RecentFiles recent;
    recent.load();
    for (const char *p : { "/d/1.vemo", "/d/2.vemo", "/d/3.vemo" })
        recent.add(p);
    // Adding 1, 2, 3 gives the order 3, 2, 1; adding 1 again moves it forward to give 1, 3, 2.
    recent.add("/d/1.vemo");
    EXPECT_EQ(recent.files(), QStringList({ "/d/1.vemo", "/d/3.vemo", "/d/2.vemo" }));
    EXPECT_EQ(keys(), QStringList({ "/d/1.vemo", "/d/3.vemo", "/d/2.vemo", "" }));
    // Letter case makes a different entry.
    recent.add("/d/3.VEMO");
    EXPECT_EQ(recent.files().size(), 4);
}

TEST(RecentFiles, AFifthFilePushesTheOldestOut)
{
    setKeys({});
    RecentFiles recent;
    for (const char *p : { "/d/1.vemo", "/d/2.vemo", "/d/3.vemo", "/d/4.vemo", "/d/5.vemo" })
        recent.add(p);
    // The slots are read right after add(), which shows that it stores the list without a separate
    // save.
    EXPECT_EQ(keys(), QStringList({ "/d/5.vemo", "/d/4.vemo", "/d/3.vemo", "/d/2.vemo" }));
    RecentFiles reloaded;
    reloaded.load();
    EXPECT_EQ(reloaded.files(), recent.files());
}

} // namespace
