// Game and tool texts are Shift-JIS (CP932) bytes; SDL, GTK and stderr want UTF-8.
#pragma once

#include <string>

std::string Cp932ToUtf8(const char* text);
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);
