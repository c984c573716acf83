// The RIFF file functions and the WAVE format records.
#pragma once
