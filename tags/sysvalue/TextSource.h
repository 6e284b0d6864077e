#pragma once
// The texts of the text system values by function id: versions, device
// identity, screen names, date and time, platform, host and network
// addresses. What the runtime environment, the screen manager and the
// drivers know comes in through the environment's functions; an empty
// function computes no text for its ids.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tag {
namespace SystemValue {

struct TextEnvironment {
  std::function<std::uint32_t()> versionNumber;
  // Board identity string n; false when the driver call fails.
  std::function<bool(unsigned n, std::string& text)> boardInfo;
  std::function<bool(std::string& text)> touchDriverVersion;
  // The current screen id (-1: none) and the default screen index.
  std::function<int()> currentScreenId;
  std::function<int()> defaultScreenIndex;
  std::function<std::string(int index)> screenFilePath;
  std::function<std::string()> languageFilePath;
  std::function<std::string()> nameStem;
  // The current date and time formatted with the first / second pattern.
  std::function<std::string()> firstDateTime;
  std::function<std::string()> secondDateTime;
  std::function<int()> platformCode;
  std::function<std::string()> nameFirst;
  std::function<std::string()> nameSecond;
  std::function<std::string()> executablePath;
  std::function<std::string()> hostName;
  std::function<std::vector<std::string>()> ipAddresses;
  std::function<std::string()> infoText1;
  std::function<std::string()> infoText2;
};

// The device's own sources (host name, addresses, executable path) filled in.
TextEnvironment MakeDeviceTextEnvironment();

// Sets text for the id; false when the id computes nothing (the text is
// left as it was). Throws std::invalid_argument for an unknown platform.
bool ComputeText(std::uint8_t functionId, const TextEnvironment& environment, std::string& text);

}  // namespace SystemValue
}  // namespace Tag
