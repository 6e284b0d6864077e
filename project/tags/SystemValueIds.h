#pragma once
// The function ids of the system values that the runtime wires or reads by
// id: the values the runtime supplies itself (device facts, the state of the
// PLC communications and of the remote control, flags that other parts set).
// A range is given by its first id; its member n is first + n.

#include <cstdint>

namespace SystemValueId {

// Sizes in KiB: the disk of the project, its free space, the free memory.
constexpr std::uint8_t TotalDiskSpace = 0x00;
constexpr std::uint8_t FreeDiskSpace = 0x10;
constexpr std::uint8_t FreeMemory = 0x11;
constexpr std::uint8_t RemoteControlFlag = 0x12;
constexpr std::uint8_t RemoteControlEnabled = 0x13;
// As RemoteControlEnabled; writing it enables or disables the remote control.
constexpr std::uint8_t RemoteControlEnable = 0x14;
constexpr std::uint8_t RemoteInputEnabled = 0x15;
// As RemoteInputEnabled; writing it enables or disables the remote input.
constexpr std::uint8_t RemoteInputEnable = 0x16;
constexpr std::uint8_t BoardRegisterHighByte = 0x17;
constexpr std::uint8_t BoardRegisterBit0 = 0x18;
constexpr std::uint8_t Brightness = 0x19;  // display brightness in percent
// Eight communications each: the status text, the connection state and the
// error count of the PLC driver, the connected flag, the synchronised flag.
constexpr std::uint8_t CommunicationStatusFirst = 0x30;
constexpr std::uint8_t DriverConnectionStateFirst = 0x40;
constexpr std::uint8_t DriverErrorCountFirst = 0x50;
constexpr std::uint8_t ConnectedFirst = 0x60;
constexpr std::uint8_t SynchronisedFirst = 0x71;
constexpr std::uint8_t CommunicationCount = 8;
// Set once every communication has finished its start-up synchronisation.
constexpr std::uint8_t AllSynchronised = 0x70;
// Flags that reach the PLC through status word 2.
constexpr std::uint8_t Printing = 0x80;
constexpr std::uint8_t UserLogActive = 0x81;
constexpr std::uint8_t AlarmHistoryFull = 0x82;
constexpr std::uint8_t BacklightStatus = 0x83;
// Where the last touch was; none yet: all bits set.
constexpr std::uint8_t PointerX = 0x85;
constexpr std::uint8_t PointerY = 0x86;
// True in the web-visualisation process, false in the runtime's.
constexpr std::uint8_t WebProcess = 0x8B;
constexpr std::uint8_t HeapUsage = 0x8F;  // the process's heap in KiB
constexpr std::uint8_t WebUserCount = 0x8C;
constexpr std::uint8_t Uptime = 0x94;  // seconds since the start

}  // namespace SystemValueId
