// The progress, score and option files under "Data/".
#pragma once

// One score record: time in milliseconds and kills.
struct SCORE_DATA {
    int time;
    short kill;
};

// Volumes in hundredths of a decibel (0 loudest, -10000 silent) and the mouse
// sensitivity (a divisor of the mouse look: larger is slower).
struct OPTION_DATA {
    short bgmVolume;
    short seVolume;
    float sensitivity;
};

// Records of the score table: the running total, then the best of stages 1-3.
constexpr int SCORE_RECORD_COUNT = 4;

// Ranges the game uses, which every value read is brought into.
constexpr short CLEAR_STAGE_MAX = 3;
constexpr short OPTION_VOLUME_MIN = -10000;
constexpr short OPTION_VOLUME_MAX = 0;
constexpr float OPTION_SENSITIVITY_MIN = 1.0f;
constexpr float OPTION_SENSITIVITY_MAX = 41.0f;

extern OPTION_DATA g_Option;

short ClearLoad();
void ClearSave(short stage);
int ScoreLoad(SCORE_DATA* scores);
void ScoreSave(const SCORE_DATA* scores);
void OptionLoad(OPTION_DATA* option);
void OptionSave(OPTION_DATA option);

// Byte images of the files, shared by the loaders, the savers and the tests.
constexpr int CLEAR_FILE_SIZE = 4;
constexpr int SCORE_FILE_SIZE = 32;
constexpr int OPTION_FILE_SIZE = 12;
bool ClearParse(const unsigned char* bytes, int size, short* stage);
bool ScoreParse(const unsigned char* bytes, int size, SCORE_DATA* scores);
bool OptionParse(const unsigned char* bytes, int size, OPTION_DATA* option);
