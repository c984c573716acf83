// Runs the key-binding tool in-process on the framework's own model, in a
// fresh working folder per test, with scripted input.
#pragma once

#include "Bindweave.h"
#include "BindweaveDlg.h"
#include "mfc_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The 16 names in file record order.
typedef std::vector<std::string> NameList;

NameList DefaultNames();
std::string FileBytes(const NameList& names);
std::string ReadFile(const char* path);
void WriteFile(const char* path, const std::string& bytes);
bool FileExists(const char* path);
// Names nobody presses, so any key binds without a duplicate.
NameList UnusualNames();
// `names` with record `index` bound to `name` instead.
NameList With(NameList names, int index, const char* name);

// Box ids in file record order.
extern const int kRecordIds[16];

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a step for the dialog's idle turns; RunTool checks that every
    // step ran, so a dialog that ends early cannot skip the checks.
    void Step(std::function<void()> step);
    // A last step that must not run: the dialog should have ended.
    void Unreached(const char* why);
    // Runs the application's start-up (dialog, then the save on OK).
    void RunTool();
    // The usual end of a script: a last step presses 保存, the tool runs,
    // and `path` must then hold `expected`.
    void SaveAndExpect(const char* path, const NameList& expected);
    // Runs the tool, reads every box at its first idle turn, leaves by Esc.
    NameList RunToolReadingTheBoxes();

    static CBindweaveDlg* Dlg() { return static_cast<CBindweaveDlg*>(AfxGetMainWnd()); }
    static std::string BoxText(int id);
    static std::string Caption();
    static int FocusId();
    static bool SaveEnabled();

    static void Click(int id, int button = 0) { pfmfc::InputClickControl(id, button); }
    static void ClickBackground(int button = 0) { pfmfc::InputClick(button, 2, 2); }
    static void Key(UINT vk, UINT scan, bool ext = false) { pfmfc::InputKeyPress(vk, scan, ext); }

    int m_queued = 0;
    int m_ran = 0;
    std::string m_oldDir;
    std::string m_dir;
};

#define SJIS_ERROR "エラー"
