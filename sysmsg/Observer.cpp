#include "sysmsg/Observer.h"

namespace SystemMessage {

std::string FillPlaceholder(const std::string& text, int k, const std::string& value)
{
    const std::string placeholder = "%" + std::to_string(k);
    std::string result = text;
    const std::string::size_type at = result.find(placeholder);
    if (at == std::string::npos)
        result += value;
    else
        result.replace(at, placeholder.size(), value);
    return result;
}

void Observer::Raise(ID id, const std::string& text, Level level, Action action)
{
    Notify(id, text, level, action);
}

void Observer::Error(const std::string& text, Action action)
{
    Notify(1, FillPlaceholder(GetText(1), 1, text), LevelError, action);
}

} // namespace SystemMessage
