#include "shell/application.h"

#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <new>

namespace {

// An object whose events need more memory than there is.
class Hungry : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::bad_alloc();
        return QObject::event(e);
    }
};

} // namespace

// Memory that runs out in an event ends that event only: the handler is told once, a failure
// while it runs is dropped, and events after it are delivered as before.
TEST(Application, AnEventShortOfMemoryEndsThatEventOnly)
{
    auto *app = dynamic_cast<Application *>(qApp);
    ASSERT_TRUE(app);
    Hungry hungry;
    int told = 0;
    app->onOutOfMemory = [&] {
        ++told;
        QEvent again(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&hungry, &again));
    };
    QEvent user(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&hungry, &user));
    EXPECT_EQ(told, 1);

    // Posted events, as the window gets them, take the same way.
    QCoreApplication::postEvent(&hungry, new QEvent(QEvent::User));
    bool later = false;
    QTimer::singleShot(0, &hungry, [&later] { later = true; });
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(later);
    app->onOutOfMemory = nullptr;
}
