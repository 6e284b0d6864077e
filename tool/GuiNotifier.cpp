#include "tool/GuiNotifier.h"

#include <boost/bind/bind.hpp>

namespace TagProbe {

void GuiNotifier::PostTagResult(const TagResult& result)
{
    if (onTagResult)
        queue_->Post(boost::bind(onTagResult, result));
}

void GuiNotifier::PostFinished(bool stopped, bool connectionGood)
{
    if (onFinished)
        queue_->Post(boost::bind(onFinished, stopped, connectionGood));
}

void GuiNotifier::PostAlive()
{
    if (onAlive)
        queue_->Post(onAlive);
}

}  // namespace TagProbe
