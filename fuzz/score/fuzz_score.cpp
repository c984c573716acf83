// Score files of any content: four records, read or defaulted.
#include "fuzz_files.h"
#include "savedata.h"

// Writes the input as Data/Score.dat in the private directory; the reader runs there until input
// goes out of scope.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietBoxes();
    fuzz::Input input("Data/Score.dat", data, size);
    // The extra record after the table is a guard filled with known values: ScoreLoad must leave
    // it untouched.
    SCORE_DATA scores[SCORE_RECORD_COUNT + 1];
    scores[SCORE_RECORD_COUNT] = {12345, 678};
    int read = ScoreLoad(scores);
    // ScoreLoad must report a read exactly when the file holds at least SCORE_FILE_SIZE bytes.
    if (read != (size >= (size_t)SCORE_FILE_SIZE)) __builtin_trap();
    if (scores[SCORE_RECORD_COUNT].time != 12345 || scores[SCORE_RECORD_COUNT].kill != 678) __builtin_trap();
    return 0;
}
