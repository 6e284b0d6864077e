#pragma once
// The user action log as the tag RPC sees it: records made while a remote
// text write runs are collected, so the serving side can send the last one
// back with the result, and the web side writes it into its own log.
#include <boost/function.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Tag {
namespace Rpc {

class UserLogger {
 public:
  struct Record {
    std::uint8_t kind = 0;
    std::string text;
  };
  typedef boost::function<void(std::uint8_t, const std::string&)> Sink;

  explicit UserLogger(const Sink& sink = Sink()) : m_sink(sink) {}
  virtual ~UserLogger() = default;

  // Collected in mode 1, handed to the log otherwise.
  virtual void Log(std::uint8_t kind, const std::string& text);
  virtual void SetCollectMode(std::uint32_t mode);
  virtual std::size_t GetCollectedCount() const;
  virtual Record GetCollected(std::size_t index) const;
  virtual void ClearCollected();

 private:
  Sink m_sink;
  mutable std::mutex m_lock;
  std::uint32_t m_mode = 0;
  std::vector<Record> m_collected;
};

}  // namespace Rpc
}  // namespace Tag
