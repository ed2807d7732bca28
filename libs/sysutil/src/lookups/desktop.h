// The desktop services the lookups use.
#pragma once

#include <string_view>

namespace sysutil {

// Replaces the clipboard's content with the text (GBK). Does nothing in a
// program without a QGuiApplication, or off its thread.
void putOnClipboard(std::string_view gbk);

}  // namespace sysutil
