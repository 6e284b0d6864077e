#include "sysmsg/ProjectLoadMessages.h"

#include "sysmsg/Observer.h"

namespace SystemMessage {

void NoMatchingFileFound(const std::string& text, Action action)
{
    Raise(5, FillPlaceholder(GetText(5), 1, text), LevelError, action);
}

void InvalidFileHeader(const std::string& text, Action action)
{
    Raise(12, FillPlaceholder(GetText(12), 1, text), LevelError, action);
}

void AccessFailed(const std::string& what, const std::string& error, Action action)
{
    Raise(8, FillPlaceholder(FillPlaceholder(GetText(8), 1, what), 2, error), LevelError, action);
}

void CommunicationDisturbed(const std::string& text, Action action)
{
    Raise(20, FillPlaceholder(GetText(20), 1, text), LevelError, action);
}

} // namespace SystemMessage
