/*
 * Supports tests that run the key-binding dialog in-process: SetUp moves into a new temporary
 * folder with an empty Data subfolder, Step queues checks that run during the dialog's idle turns,
 * and RunTool starts the application and then compares how many steps ran with how many were
 * queued. Helpers build the expected binding file, which holds 16 records of a 4-byte
 * little-endian length followed by the name's bytes, and read files back to compare with it.
 * TearDown returns to the starting folder and deletes the temporary one.
 */
#include "tool_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// Index i of any NameList is the name expected in box kRecordIds[i], so this order must match
// DefaultNames and the record order of the file.
const int kRecordIds[16] = {IDC_MOVE_FORWARD, IDC_MOVE_BACK, IDC_MOVE_RIGHT, IDC_MOVE_LEFT,
                            IDC_NEWSPAPER,    IDC_SPRAY,     IDC_GAS,        IDC_CANDLE,
                            IDC_JUMP,         IDC_CROUCH,    IDC_ACTION,     IDC_SPRAY_DROP,
                            IDC_USE_RIGHT,    IDC_USE_LEFT,  IDC_SWITCH_LEFT, IDC_INFO};

NameList DefaultNames() {
    return {"W", "S", "D", "A", "2", "3", "4", "5", "SPACE", "C", "E", "R", "右クリック", "左クリック", "1", "TAB"};
}

NameList UnusualNames() {
    NameList names;
    // Yields "N0" through "N15", all different from each other and from real key names.
    for (int i = 0; i < 16; ++i) names.push_back("N" + std::to_string(i));
    return names;
}

// names is taken by value, so the caller's list is unchanged; index must be 0..15, because
// operator[] does no range check.
NameList With(NameList names, int index, const char* name) {
    names[index] = name;
    return names;
}

std::string FileBytes(const NameList& names) {
    std::string out;
    for (const std::string& n : names) {
        uint32_t len = (uint32_t)n.size();
        // The length is written least significant byte first, so "SPACE" becomes 05 00 00 00
        // followed by the five letters, with no terminator and no record count.
        for (int b = 0; b < 4; ++b) out.push_back((char)((len >> (8 * b)) & 0xFF));
        out += n;
    }
    return out;
}

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const char* path, const std::string& bytes) {
    // trunc makes sure a longer earlier file leaves no stray bytes after the new content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

bool FileExists(const char* path) {
    struct stat st;
    // Any stat success counts, so a directory with that name also reports true.
    return stat(path, &st) == 0;
}

void ToolTest::SetUp() {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
    m_oldDir = buf;
    char tmpl[] = "/tmp/bindweave_test_XXXXXX";
    // mkdtemp rewrites the XXXXXX in tmpl in place, so tmpl holds the created path afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    // The path is relative, so it lands inside the temporary folder only because chdir ran first.
    ASSERT_EQ(mkdir("Data", 0755), 0);
    pfmfc::ScriptReset();
}

void ToolTest::TearDown() {
    pfmfc::ScriptReset();
    // If the old folder cannot be re-entered, the temporary folder is left in place.
    if (chdir(m_oldDir.c_str()) != 0) return;
    // chmod -R u+w runs first so that files a test made read-only can still be removed.
    std::string cmd = "chmod -R u+w '" + m_dir + "' && rm -rf '" + m_dir + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << m_dir;
}

void ToolTest::Step(std::function<void()> step) {
    ++m_queued;
    // step is copied into the lambda because it runs later, inside RunTool; m_ran is counted only
    // when a step actually runs.
    pfmfc::ScriptStep([this, step] {
        ++m_ran;
        step();
    });
}

void ToolTest::Unreached(const char* why) {
    // This is not added to m_queued, so if it runs it adds a failure without upsetting the step
    // count.
    pfmfc::ScriptStep([why] { ADD_FAILURE() << why; });
}

void ToolTest::RunTool() {
    theApp.InitInstance();
    EXPECT_EQ(m_ran, m_queued) << "the dialog ended before every step ran";
    // Resetting both counters lets a second RunTool in the same test count from zero.
    m_ran = m_queued = 0;
}

void ToolTest::SaveAndExpect(const char* path, const NameList& expected) {
    Step([] { Click(IDOK); });
    RunTool();
    EXPECT_EQ(ReadFile(path), FileBytes(expected));
}

NameList ToolTest::RunToolReadingTheBoxes() {
    NameList shown;
    // shown is captured by reference and filled while RunTool runs, before it is returned.
    Step([&] {
        for (int id : kRecordIds) shown.push_back(BoxText(id));
        Key(VK_ESCAPE, 0x01);
    });
    RunTool();
    return shown;
}

std::string ToolTest::BoxText(int id) {
    CString s;
    Dlg()->GetDlgItemText(id, s);
    return (const char*)s;
}

std::string ToolTest::Caption() {
    CString s;
    Dlg()->GetWindowText(s);
    return (const char*)s;
}

int ToolTest::FocusId() {
    CWnd* f = CWnd::GetFocus();
    // Returns 0 when no window has focus.
    return f ? f->GetDlgCtrlID() : 0;
}

// Comparing with FALSE turns the BOOL into a bool.
bool ToolTest::SaveEnabled() { return Dlg()->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
