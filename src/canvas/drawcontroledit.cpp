// The canvas's editing commands and its object context menu.
#include "canvas/drawcontrol.h"

#include "document/lmnObject.h"
#include "editor/EditorState.h"
#include "editor/ToolDispatch.h"

#include <QCursor>
#include <QMenu>

namespace {

// True for types 0, 2 to 6 and 11, false for 1, 7 to 10, negatives and anything above 11. Both
// ViewMenu (visibility) and refreshObjectMenu (enabled state) ask it, so the "Make Curve" entry
// follows one rule.
bool makesCurve(int32_t t)
{
    return (t >= 0 && t <= 6 && t != 1) || t == 11;
}

// The object name is the key by which refreshObjectMenu and ViewMenu find the action later. They
// use the result of the lookup without a null check, so a name changed here must change there too.
QAction *entry(QMenu *menu, const char *name, const char *caption)
{
    QAction *a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

void DrawControl::CutObject()
{
    m_tools->CutObject();
}

void DrawControl::CopyObject()
{
    m_tools->CopyObject();
}

void DrawControl::PasteObject()
{
    m_tools->PasteObject();
}

void DrawControl::ClearObject()
{
    m_tools->ClearObject();
}

void DrawControl::SetObjectOrder(int16_t mOrder)
{
    m_tools->SetObjectOrder(mOrder);
}

void DrawControl::ClearTransform()
{
    m_tools->ClearTransform();
}

void DrawControl::ViewTransform(int16_t TypeTrans)
{
    // The flag is set only when it is off, but the page signal goes out either way, so a panel
    // already shown still gets the new page.
    if (!ShowTranformProperty())
        setShowTranformProperty(true);
    emit TransformPageChosen(TypeTrans);
}

void DrawControl::buildObjectMenu()
{
    m_objectMenu = new QMenu(QStringLiteral("Transform"), this);
    m_objectMenu->setObjectName(QStringLiteral("mnuTransform"));
    QMenu *menu = m_objectMenu;
    connect(entry(menu, "mnuClearTransform", "Clear Transform"), &QAction::triggered, this,
        &DrawControl::ClearTransform);
    separator(menu, "sep1")->setVisible(false);
    connect(entry(menu, "mnuCurve", "Make Curve"), &QAction::triggered, this,
        [this] { m_tools->MakeCurve(); });
    QMenu *fillMode = menu->addMenu(QStringLiteral("FillMode"));
    fillMode->setObjectName(QStringLiteral("mnuFillModeMenu"));
    // The submenu and the action that opens it are separate objects with separate names; ViewMenu
    // enables or disables the action, "mnuFillMode".
    fillMode->menuAction()->setObjectName(QStringLiteral("mnuFillMode"));
    QAction *alternate = entry(fillMode, "mnuAlternate", "Alternate");
    QAction *winding = entry(fillMode, "mnuWinding", "Winding");
    alternate->setCheckable(true);
    winding->setCheckable(true);
    // The modes 1 and 2 passed here are the values refreshObjectMenu compares with FillMode() to
    // place the check mark.
    connect(alternate, &QAction::triggered, this, [this] { m_tools->SetActiveFillMode(1); });
    connect(winding, &QAction::triggered, this, [this] { m_tools->SetActiveFillMode(2); });
    separator(menu, "seplock");
    QAction *lock = entry(menu, "MnuLock", "Lock");
    lock->setEnabled(false);
    connect(lock, &QAction::triggered, this, [this] { setLockObject(true); });
    connect(entry(menu, "mnuUnlock", "UnLock"), &QAction::triggered, this,
        [this] { setLockObject(false); });
    separator(menu, "sepEditPoints");
    connect(entry(menu, "mnueditPoints", "Edit points"), &QAction::triggered, this,
        [this] { m_tools->EditPoints(); });
    separator(menu, "sepProperty");
    connect(entry(menu, "mnuProperty", "Property"), &QAction::triggered, this,
        [this] { m_tools->Property(); });
    connect(menu, &QMenu::aboutToShow, this, &DrawControl::refreshObjectMenu);
    // Opening the submenu refreshes as well, so its check marks are read from the active object
    // again at that moment.
    connect(fillMode, &QMenu::aboutToShow, this, &DrawControl::refreshObjectMenu);
}

// Finds entries by name, including those inside the FillMode submenu, since findChild searches
// recursively. Without an active object it disables four entries, clears both check marks and
// leaves the rest as they were.
void DrawControl::refreshObjectMenu()
{
    auto action = [this](const char *name) {
        return m_objectMenu->findChild<QAction *>(QString::fromLatin1(name));
    };
    const ObjectPtr &active = state().ActiveObject;
    if (!active) {
        for (const char *name : { "mnuCurve", "MnuLock", "mnuUnlock", "mnuProperty" })
            action(name)->setEnabled(false);
        action("mnuAlternate")->setChecked(false);
        action("mnuWinding")->setChecked(false);
        return;
    }
    action("mnuAlternate")->setChecked(active->FillMode() == 1);
    action("mnuWinding")->setChecked(active->FillMode() == 2);
    // Exactly one of Lock and UnLock is enabled, depending on the object's present lock state.
    action("MnuLock")->setEnabled(!active->ObjLock());
    action("mnuUnlock")->setEnabled(active->ObjLock());
    action("mnuCurve")->setEnabled(makesCurve(active->TypeDraw()));
    action("mnuProperty")->setEnabled(true);
}

void DrawControl::ViewMenu()
{
    const ObjectPtr &active = state().ActiveObject;
    if (!active)
        return;
    auto action = [this](const char *name) {
        return m_objectMenu->findChild<QAction *>(QString::fromLatin1(name));
    };
    const int32_t t = active->TypeDraw();
    // Make Curve and FillMode exclude each other: type 11 shows Make Curve and disables FillMode,
    // while type 7 hides Make Curve and enables FillMode.
    if (makesCurve(t)) {
        action("sep1")->setVisible(true);
        action("mnuCurve")->setVisible(true);
        action("mnuFillMode")->setEnabled(false);
    } else {
        action("mnuCurve")->setVisible(false);
        action("mnuFillMode")->setEnabled(true);
    }
    const bool polygon = t == TypeDraw::Polygon;
    action("mnueditPoints")->setVisible(polygon);
    action("sepEditPoints")->setVisible(polygon);
    // popup emits aboutToShow, which runs refreshObjectMenu, so this method sets mainly visibility
    // and leaves check marks and most enabled states to that slot. It returns without waiting for
    // a choice.
    m_objectMenu->popup(QCursor::pos());
}
