/*
 * Keeps the stage progress, the score table and the options in three fixed-size binary files under
 * Data/. Each loader reads the file's bytes and hands them to a parse function that checks the
 * size and brings values into range. On a short or missing file it shows a message, takes the
 * defaults and writes them back at once. The parse functions take plain byte arrays, so they run
 * without any file; g_Option is defined here for the rest of the game.
 */
#include "savedata.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "datafile.h"

// Nothing in this file reads or writes it; the loaders and savers work on the record they are
// given.
OPTION_DATA g_Option;

namespace {

const char kClearFile[] = "Data/Clear.dat";
const char kScoreFile[] = "Data/Score.dat";
const char kOptionFile[] = "Data/Option.dat";

// Total 0, then 1200000, 1800000 and 2400000 ms (20, 30 and 40 minutes) for stages 1-3, all with 0
// kills.
const SCORE_DATA kScoreDefault[SCORE_RECORD_COUNT] = {
    {0, 0}, {1200000, 0}, {1800000, 0}, {2400000, 0}};
const OPTION_DATA kOptionDefault = {-1000, -1000, 10.0f};

// Reads up to `size` bytes of the file; -1 when it cannot be opened.
int FileRead(const char* path, unsigned char* bytes, int size) {
    FILE* file = fopen(path, "rb");
    if (!file) return -1;
    // A short file gives fewer bytes than asked, which the parse step rejects by size.
    int got = (int)fread(bytes, 1, (size_t)size, file);
    fclose(file);
    return got;
}

// An information box for a file being recreated, an error box for a failed write.
void Missing(const char* text) { MessageBoxA(NULL, text, "確認", MB_ICONINFORMATION); }
void WriteFailed(const char* text) { MessageBoxA(NULL, text, "ERROR", MB_ICONERROR); }

short ClampShort(short v, short lo, short hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

bool ClearParse(const unsigned char* bytes, int size, short* stage) {
    if (size < CLEAR_FILE_SIZE) return false;
    *stage = ClampShort(DataGetInt16(bytes), 0, CLEAR_STAGE_MAX);
    return true;
}

bool ScoreParse(const unsigned char* bytes, int size, SCORE_DATA* scores) {
    if (size < SCORE_FILE_SIZE) return false;
    for (int k = 0; k < SCORE_RECORD_COUNT; ++k) {
        // Record k starts at byte 8k: k = 2 takes its time from bytes 16-19 and its kills from
        // 20-21, and bytes 22-23 are not read.
        scores[k].time = DataGetInt32(bytes + 8 * k);
        scores[k].kill = DataGetInt16(bytes + 8 * k + 4);
    }
    return true;
}

// The stored layout repeats the effect volume at bytes 2-3 and the low half
// of the sensitivity at bytes 6-7; the values come from bytes 0, 4 and 8.
bool OptionParse(const unsigned char* bytes, int size, OPTION_DATA* option) {
    if (size < OPTION_FILE_SIZE) return false;
    option->bgmVolume = ClampShort(DataGetInt16(bytes), OPTION_VOLUME_MIN, OPTION_VOLUME_MAX);
    option->seVolume = ClampShort(DataGetInt16(bytes + 4), OPTION_VOLUME_MIN, OPTION_VOLUME_MAX);
    float s = DataGetFloat(bytes + 8);
    // A damaged value would divide the mouse look by zero or by nonsense.
    if (!std::isfinite(s)) s = kOptionDefault.sensitivity;
    // Clamped to 1 .. 41: a stored 0.5 reads as 1 and a stored 50 as 41, while a NaN or infinity
    // becomes 10 first.
    option->sensitivity = std::fmin(std::fmax(s, OPTION_SENSITIVITY_MIN), OPTION_SENSITIVITY_MAX);
    return true;
}

short ClearLoad() {
    unsigned char bytes[CLEAR_FILE_SIZE];
    short stage = 0;
    // A failed open passes -1, below every file size, so the missing-file path runs.
    if (!ClearParse(bytes, FileRead(kClearFile, bytes, CLEAR_FILE_SIZE), &stage)) {
        Missing("クリアファイルデータが見つかりません。\nデータを新規作成します。");
        ClearSave(0);
        return 0;
    }
    DataTrace("\nClearLoad\n%d\n", stage);
    return stage;
}

void ClearSave(short stage) {
    unsigned char bytes[CLEAR_FILE_SIZE];
    DataPutInt32(bytes, (int32_t)(uint16_t)stage);  // the high half is 0
    if (!DataFileSave(kClearFile, bytes, sizeof bytes)) {
        WriteFailed("クリアファイル書き込みに失敗しました。");
        return;
    }
    DataTrace("\nClearSave\n%d\n", stage);
}

int ScoreLoad(SCORE_DATA* scores) {
    unsigned char bytes[SCORE_FILE_SIZE];
    if (!ScoreParse(bytes, FileRead(kScoreFile, bytes, SCORE_FILE_SIZE), scores)) {
        Missing("スコアファイルデータが見つかりません。\nスコアデータを新規作成します。");
        // The table in memory gets the defaults as well as the file.
        for (int k = 0; k < SCORE_RECORD_COUNT; ++k) scores[k] = kScoreDefault[k];
        ScoreSave(scores);
        // 0 tells the caller the defaults were written, 1 that the file was read.
        return 0;
    }
    DataTrace("\nScoreLoad(Time,Kill)\nTotal(%d,%d)\nStage1(%d,%d)\nStage2(%d,%d)\nStage3(%d,%d)\n",
              scores[0].time, scores[0].kill, scores[1].time, scores[1].kill, scores[2].time,
              scores[2].kill, scores[3].time, scores[3].kill);
    return 1;
}

void ScoreSave(const SCORE_DATA* scores) {
    unsigned char bytes[SCORE_FILE_SIZE];
    for (int k = 0; k < SCORE_RECORD_COUNT; ++k) {
        DataPutInt32(bytes + 8 * k, scores[k].time);
        DataPutInt32(bytes + 8 * k + 4, (int32_t)(uint16_t)scores[k].kill);  // high half 0
    }
    if (!DataFileSave(kScoreFile, bytes, sizeof bytes)) {
        WriteFailed("スコアファイル書き込みに失敗しました。");
        return;
    }
    DataTrace("\nScoreSave(Time,Kill)\nTotal(%d,%d)\nStage1(%d,%d)\nStage2(%d,%d)\nStage3(%d,%d)\n",
              scores[0].time, scores[0].kill, scores[1].time, scores[1].kill, scores[2].time,
              scores[2].kill, scores[3].time, scores[3].kill);
}

void OptionLoad(OPTION_DATA* option) {
    unsigned char bytes[OPTION_FILE_SIZE];
    if (!OptionParse(bytes, FileRead(kOptionFile, bytes, OPTION_FILE_SIZE), option)) {
        Missing("オプションファイルデータが見つかりません。\nオプションデータを新規作成します。");
        *option = kOptionDefault;
        OptionSave(*option);
        return;
    }
    DataTrace("\nOptionLoad\n%d\n%d\n%f\n", option->bgmVolume, option->seVolume,
              (double)option->sensitivity);
}

void OptionSave(OPTION_DATA option) {
    // Three 4-byte items taken from the record at offsets 0, 2 and 4.
    unsigned char record[8], bytes[OPTION_FILE_SIZE];
    DataPutInt16(record, option.bgmVolume);
    DataPutInt16(record + 2, option.seVolume);
    DataPutFloat(record + 4, option.sensitivity);
    // The file ends up with the music volume at byte 0, the effect volume at byte 4 and the
    // sensitivity at byte 8, where OptionParse reads them.
    memcpy(bytes, record, 4);
    memcpy(bytes + 4, record + 2, 4);
    memcpy(bytes + 8, record + 4, 4);
    if (!DataFileSave(kOptionFile, bytes, sizeof bytes)) {
        WriteFailed("オプションファイル書き込みに失敗しました。");
        return;
    }
    DataTrace("\nOptionSave\n%d\n%d\n%f\n", option.bgmVolume, option.seVolume,
              (double)option.sensitivity);
}
