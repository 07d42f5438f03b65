#pragma once

#include "canvas/drawcontrol.h"
#include "common/mouse_input.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "editor/Editor.h"
#include "panels/uctoolbar.h"
#include "shell/frmlumeno.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A main window on a fresh document, with scripted dialogs, an empty recent-file list and the
// view as a first start shows it.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings settings(
            QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
        settings.remove("MRU");
        settings.remove("View");
        window = std::make_unique<frmLumeno>(state);
        window->resize(1000, 700);
        window->DrawControl1->pageChooser = [this](PageSettings &) {
            ++pagesAsked;
            return false;
        };
    }
    void TearDown() override { window.reset(); }

    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // A change as the canvas reports one: the document changes, then SetDirty.
    void change(int left)
    {
        testdrawings::addBox(*state.RootScene, left, 10, left + 30, 40);
        window->DrawControl1->Set_Dirty();
    }
    size_t objectCount() const { return state.RootScene->SceneObjects().size(); }
    QAction *action(const char *name) const { return window->action(QString::fromLatin1(name)); }

    // A left click on button i of a toolbar, as the mouse makes it: over the button, then
    // pressed and released on the tip label that the toolbar keeps there. False when the button
    // does not take the mouse (it is disabled).
    static bool clickButton(ucToolbar *bar, int i)
    {
        mouseinput::moveOver(bar, bar->button(i).outer.center());
        if (bar->hotButton() != i)
            return false;
        auto *tip = bar->findChild<QLabel *>(QStringLiteral("lblTipRect"));
        QTest::mouseClick(tip, Qt::LeftButton, {}, tip->rect().center());
        return true;
    }

    ScopedRecordingUi recording;
    EditorState state;
    std::unique_ptr<frmLumeno> window;
    int pagesAsked = 0;
};
