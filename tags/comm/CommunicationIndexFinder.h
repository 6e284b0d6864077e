#pragma once
// Turns a communication proxy back into its index: a project has at most
// eight communications, and the first index whose proxy refers to the same
// communication wins. Throws std::logic_error when none does.

#include "platform/comm/kq/CommunicationProxy.h"

unsigned CommunicationIndexFinder(const kq::CommunicationProxy& proxy);
