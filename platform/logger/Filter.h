// The channel white list of the logger: a line is wanted when its channel is
// on the list, or when the list is empty.
#pragma once

namespace kq {
namespace Logger {
namespace Filter {

// Adds one channel name (compared exactly). Null or empty names are ignored.
void AddWhiteListFilter(const char* channel);
// True when the channel is white-listed or the list is empty.
bool HasWhiteListFilter(const char* channel);
// Empties the list, so that every channel passes again.
void ClearWhiteListFilters();

}  // namespace Filter
}  // namespace Logger
}  // namespace kq
