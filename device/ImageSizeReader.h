// Reads the pixel size and colour depth of a BMP, PNG or JPEG image from its
// header only, through a data source over a file or a memory buffer; and a
// few bit and number helpers used by alarms, scripts and controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KPN {
namespace Utility {

class FileStream;

class DataSource {
 public:
  virtual ~DataSource() = default;
  // True when count bytes were copied from the offset.
  virtual bool ReadAt(uint32_t offset, void* buffer, uint32_t count) = 0;
  uint32_t GetTotalSize() const { return m_totalSize; }

 protected:
  uint32_t m_totalSize = 0;
};

class FileDataSource : public DataSource {
 public:
  explicit FileDataSource(const std::string& path);
  // The project image with that id: the facade's base directory, "appl/bmp/"
  // and the file name the facade keeps for the id. Any facade that answers
  // GetProjectDirectory() and GetImageFileName(id) serves, so this layer
  // needs nothing of the application that owns the facade.
  template <class Facade>
  FileDataSource(uint32_t imageId, const Facade& facade)
      : FileDataSource(ProjectImagePath(facade.GetProjectDirectory(), facade.GetImageFileName(imageId))) {}
  // Empty for an image without file name (an unknown id), so that its source
  // fails its reads instead of opening the image folder itself.
  static std::string ProjectImagePath(const std::string& baseDirectory, const std::string& fileName);
  ~FileDataSource() override;
  bool ReadAt(uint32_t offset, void* buffer, uint32_t count) override;

 private:
  std::unique_ptr<FileStream> m_stream;
  bool m_open = false;
};

class MemoryDataSource : public DataSource {
 public:
  MemoryDataSource(const void* data, uint32_t size);
  bool ReadAt(uint32_t offset, void* buffer, uint32_t count) override;

 private:
  const uint8_t* m_data;
};

class ImageSizeReader {
 public:
  enum Format : int32_t { Bmp = 0, Png = 1, Jpeg = 2, Unknown = 3 };
  static constexpr uint32_t kJpegScanLimit = 61440;

  explicit ImageSizeReader(DataSource* source) : m_source(source) {}
  int32_t DetectFormat();
  bool GetSize(int32_t& width, int32_t& height);
  int32_t GetWidth();
  int32_t GetHeight();
  int32_t GetColorDepth();

 private:
  bool EnsureFormat();

  DataSource* m_source;
  int32_t m_format = Unknown;
};

bool TestBit(const uint8_t* bytes, uint32_t n);
void SetBit(uint8_t* bytes, uint32_t n);
void ClearBit(uint8_t* bytes, uint32_t n);
void ToggleBit(uint8_t* bytes, uint32_t n);
int32_t CountDecimalDigits(int32_t value);
bool IsTransparentColor(uint32_t argb);

}  // namespace Utility
}  // namespace KPN
