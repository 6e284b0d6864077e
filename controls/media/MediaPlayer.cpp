#include "controls/media/MediaPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

// The reference counting of messages and caps as functions of the library,
// which is opened, not linked.
#define GST_DISABLE_MINIOBJECT_INLINE_FUNCTIONS
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/videooverlay.h>

#include "controls/media/OpenedLibrary.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {

namespace {

const char kChannel[] = "Video";
// How long opening waits for the file's first picture.
const GstClockTime kOpenLimit = 5 * GST_SECOND;
// How long a seek of a paused video waits for its picture.
const GstClockTime kSeekLimit = 300 * GST_MSECOND;

// GStreamer is opened on the first video, not linked: loading and
// relocating it and the libraries it brings costs every start, and a
// project without a video player never needs it.
struct Gstreamer {
// One entry a line, as the formatter would not keep them.
// clang-format off
#define KPN_GST_CORE(X) \
  X(gst_init_check) \
  X(gst_element_factory_make) \
  X(gst_object_ref_sink) \
  X(gst_object_unref) \
  X(gst_filename_to_uri) \
  X(gst_parse_bin_from_description) \
  X(gst_bin_get_by_name) \
  X(gst_element_get_bus) \
  X(gst_bus_set_sync_handler) \
  X(gst_element_set_state) \
  X(gst_element_get_state) \
  X(gst_bus_pop) \
  X(gst_bus_pop_filtered) \
  X(gst_message_parse_error) \
  X(gst_message_unref) \
  X(gst_pad_get_current_caps) \
  X(gst_caps_get_structure) \
  X(gst_structure_get_int) \
  X(gst_caps_unref) \
  X(gst_caps_new_simple) \
  X(gst_fraction_get_type) \
  X(gst_element_query_duration) \
  X(gst_element_query_position) \
  X(gst_element_seek_simple)
// clang-format on
// One entry a line, as the formatter would not keep them.
// clang-format off
#define KPN_GST_VIDEO(X) \
  X(gst_video_overlay_set_window_handle) \
  X(gst_video_overlay_handle_events) \
  X(gst_video_overlay_expose)
// clang-format on
#define KPN_GST_PBUTILS(X) X(gst_is_missing_plugin_message)
#define KPN_GST_POINTER(name) decltype(&::name) name = nullptr;
  KPN_GST_CORE(KPN_GST_POINTER)
  KPN_GST_VIDEO(KPN_GST_POINTER)
  KPN_GST_PBUTILS(KPN_GST_POINTER)
#undef KPN_GST_POINTER

  // Opens the three libraries and finds every function; false, with the
  // reason logged, when one is missing. They stay open for the life of the
  // process (GStreamer cannot be unloaded once it ran).
  bool Open() {
    const OpenedLibrary gst = {kChannel, "GStreamer", "no videos", kq::Logger::Log::Error};
    void* core = gst.Open("libgstreamer-1.0.so.0");
    void* video = core ? gst.Open("libgstvideo-1.0.so.0") : nullptr;
    void* pbutils = video ? gst.Open("libgstpbutils-1.0.so.0") : nullptr;
    if (!pbutils) return false;
#define KPN_GST_FIND(library, name) \
  if (!gst.Find(library, name, #name)) return false;
#define KPN_GST_FIND_CORE(name) KPN_GST_FIND(core, name)
#define KPN_GST_FIND_VIDEO(name) KPN_GST_FIND(video, name)
#define KPN_GST_FIND_PBUTILS(name) KPN_GST_FIND(pbutils, name)
    KPN_GST_CORE(KPN_GST_FIND_CORE)
    KPN_GST_VIDEO(KPN_GST_FIND_VIDEO)
    KPN_GST_PBUTILS(KPN_GST_FIND_PBUTILS)
#undef KPN_GST_FIND_PBUTILS
#undef KPN_GST_FIND_VIDEO
#undef KPN_GST_FIND_CORE
#undef KPN_GST_FIND
    return true;
  }
};
#undef KPN_GST_PBUTILS
#undef KPN_GST_VIDEO
#undef KPN_GST_CORE

// The library's functions; only used once EnsureGstreamer() succeeded.
Gstreamer g_gst;

bool EnsureGstreamer() {
  static const bool ready = [] {
    if (!g_gst.Open()) return false;
    GError* error = nullptr;
    const bool ok = g_gst.gst_init_check(nullptr, nullptr, &error) != FALSE;
    if (error) {
      KPN_LOG(kq::Logger::Log::Error, kChannel) << "GStreamer: " << error->message << "\n";
      g_error_free(error);
    }
    return ok;
  }();
  return ready;
}

// What the pipeline's bus hands to the GUI thread: one call of the
// notification at a time, none after the player went.
struct BusLink {
  std::weak_ptr<bool> alive;
  std::function<void()> notify;
  std::shared_ptr<std::atomic<bool>> pending = std::make_shared<std::atomic<bool>>(false);
};

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return GST_BUS_PASS;
  BusLink* link = static_cast<BusLink*>(data);
  if (!link->pending->exchange(true)) {
    std::weak_ptr<bool> alive = link->alive;
    std::function<void()> notify = link->notify;
    std::shared_ptr<std::atomic<bool>> pending = link->pending;
    Utility::WorkQueue::Instance().Post([alive, notify, pending] {
      pending->store(false);
      if (alive.lock() && notify) notify();
    });
  }
  return GST_BUS_PASS;
}

void DeleteBusLink(gpointer data) { delete static_cast<BusLink*>(data); }

}  // namespace

struct MediaPlayer::Pipeline {
  GstElement* playbin = nullptr;
  GstElement* size = nullptr;  // the capsfilter that scales to the window
  GstElement* sink = nullptr;  // the sink that draws into the window
  ~Pipeline() {
    if (!playbin) return;
    g_gst.gst_element_set_state(playbin, GST_STATE_NULL);
    GstBus* bus = g_gst.gst_element_get_bus(playbin);
    g_gst.gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    g_gst.gst_object_unref(bus);
    if (size) g_gst.gst_object_unref(size);
    if (sink) g_gst.gst_object_unref(sink);
    g_gst.gst_object_unref(playbin);
  }
};

MediaPlayer::MediaPlayer() : m_alive(std::make_shared<bool>(true)) {}

MediaPlayer::~MediaPlayer() {
  m_alive.reset();
  Close();
}

int32_t MediaPlayer::VolumeHundredthsDb(int32_t percent) { return percent == 0 ? -10000 : (percent - 100) * 50; }

double MediaPlayer::LinearVolume(int32_t hundredthsDb) {
  if (hundredthsDb <= -10000) return 0.0;
  return std::pow(10.0, hundredthsDb / 2000.0);
}

MediaPlayer::Area MediaPlayer::Fit(float aspect, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return Area{x, y, 0, 0};
  if (aspect < static_cast<float>(h) / static_cast<float>(w)) {
    const int32_t e = static_cast<int32_t>(aspect * w);
    return Area{x, y + (h - e) / 2, w, e};
  }
  const int32_t e = static_cast<int32_t>(h / aspect);
  return Area{x + (w - e) / 2, y, e, h};
}

int32_t MediaPlayer::Open(const std::string& path, std::uintptr_t window, std::function<void()> notify) {
  if (m_pipeline) return kOpened;
  m_fileName = path;
  if (!EnsureGstreamer()) return kFailed;
  std::unique_ptr<Pipeline> p(new Pipeline);
  p->playbin = g_gst.gst_element_factory_make("playbin", nullptr);
  if (!p->playbin) return kFailed;
  g_gst.gst_object_ref_sink(p->playbin);
  GError* error = nullptr;
  gchar* uri = g_gst.gst_filename_to_uri(path.c_str(), &error);
  if (!uri) {
    if (error) g_error_free(error);
    return kFailed;
  }
  g_object_set(p->playbin, "uri", uri, nullptr);
  g_free(uri);
  GstElement* sink = nullptr;
  if (window) {
    // Xvfb has no XVideo: ximagesink shows the picture at its size, so the
    // picture is scaled to the window first.
    sink = g_gst.gst_parse_bin_from_description(
        "videoconvert ! videoscale ! capsfilter name=size ! ximagesink name=sink", TRUE, &error);
    if (sink) {
      p->size = g_gst.gst_bin_get_by_name(reinterpret_cast<GstBin*>(sink), "size");
      p->sink = g_gst.gst_bin_get_by_name(reinterpret_cast<GstBin*>(sink), "sink");
      if (p->sink) {
        g_gst.gst_video_overlay_set_window_handle(reinterpret_cast<GstVideoOverlay*>(p->sink), window);
        // Touches on the picture belong to the runtime, not to the sink.
        g_gst.gst_video_overlay_handle_events(reinterpret_cast<GstVideoOverlay*>(p->sink), FALSE);
      }
    }
    if (error) {
      KPN_LOG(kq::Logger::Log::Error, kChannel) << "Video sink: " << error->message << "\n";
      g_error_free(error);
      error = nullptr;
    }
  }
  if (!sink) {
    // A picture nobody sees still plays at its own pace: unsynchronised, the
    // clip would race through to its end and its position and end would be
    // reported long before their time.
    sink = g_gst.gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  }
  if (sink) g_object_set(p->playbin, "video-sink", sink, nullptr);

  GstBus* bus = g_gst.gst_element_get_bus(p->playbin);
  BusLink* link = new BusLink;
  link->alive = m_alive;
  link->notify = std::move(notify);
  g_gst.gst_bus_set_sync_handler(bus, &OnBusMessage, link, &DeleteBusLink);

  GstStateChangeReturn change = g_gst.gst_element_set_state(p->playbin, GST_STATE_PAUSED);
  if (change != GST_STATE_CHANGE_FAILURE)
    change = g_gst.gst_element_get_state(p->playbin, nullptr, nullptr, kOpenLimit);
  if (change == GST_STATE_CHANGE_FAILURE || change == GST_STATE_CHANGE_ASYNC) {
    // A missing decoder says so on the bus before the failure.
    int32_t result = kFailed;
    while (GstMessage* message = g_gst.gst_bus_pop(bus)) {
      if (g_gst.gst_is_missing_plugin_message(message)) result = kUnsupportedStream;
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && result == kFailed) {
        GError* e = nullptr;
        g_gst.gst_message_parse_error(message, &e, nullptr);
        if (e) {
          KPN_LOG(kq::Logger::Log::Info, kChannel) << "Cannot play " << path << ": " << e->message << "\n";
          g_error_free(e);
        }
      }
      g_gst.gst_message_unref(message);
    }
    g_gst.gst_object_unref(bus);
    return result;
  }
  g_gst.gst_object_unref(bus);

  m_videoWidth = m_videoHeight = 0;
  gint videos = 0;
  g_object_get(p->playbin, "n-video", &videos, nullptr);
  if (videos > 0) {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(p->playbin, "get-video-pad", 0, &pad);
    if (pad) {
      if (GstCaps* caps = g_gst.gst_pad_get_current_caps(pad)) {
        const GstStructure* s = g_gst.gst_caps_get_structure(caps, 0);
        g_gst.gst_structure_get_int(s, "width", &m_videoWidth);
        g_gst.gst_structure_get_int(s, "height", &m_videoHeight);
        g_gst.gst_caps_unref(caps);
      }
      g_gst.gst_object_unref(pad);
    }
  }
  if (m_videoHeight > 0 && m_videoWidth > 0) m_aspect = static_cast<float>(m_videoHeight) / m_videoWidth;
  gint64 duration = 0;
  m_duration = g_gst.gst_element_query_duration(p->playbin, GST_FORMAT_TIME, &duration) && duration > 0
                   ? static_cast<uint32_t>(duration / GST_SECOND)
                   : 0;
  if (m_duration == 0) return kNoLength;
  m_pipeline = std::move(p);
  m_closed = false;
  // Opened and not yet run: stopped on its first picture.
  m_state = Stopped;
  m_position = 0;
  m_ended = false;
  SetVolume(m_volume);
  ApplyPictureSize();
  return kOpened;
}

void MediaPlayer::Close() {
  m_pipeline.reset();
  m_closed = true;
  m_ended = false;
}

void MediaPlayer::Run() {
  if (!m_pipeline) return;
  m_state = Running;
  m_ended = false;
  g_gst.gst_element_set_state(m_pipeline->playbin, GST_STATE_PLAYING);
}

void MediaPlayer::Pause() {
  if (!m_pipeline) return;
  GetPosition();
  m_state = Paused;
  g_gst.gst_element_set_state(m_pipeline->playbin, GST_STATE_PAUSED);
}

void MediaPlayer::Stop() {
  if (!m_pipeline) return;
  GetPosition();
  // Stopped keeps the picture on the window: paused, told apart by the state.
  m_state = Stopped;
  g_gst.gst_element_set_state(m_pipeline->playbin, GST_STATE_PAUSED);
}

void MediaPlayer::TogglePlayPause() {
  if (GetState() == Running)
    Pause();
  else
    Run();
}

MediaPlayer::State MediaPlayer::GetState() const {
  // The state asked for: the pipeline reaches it on threads of its own,
  // and a seek passes through other states on the way.
  return m_pipeline ? m_state : NoState;
}

MediaPlayer::Kind MediaPlayer::GetMediaKind() const {
  if (!m_pipeline) return Nothing;
  return m_videoWidth == 0 && m_videoHeight == 0 ? NoPicture : Video;
}

bool MediaPlayer::GetVideoSize(int32_t& width, int32_t& height) const {
  if (!m_pipeline) return false;
  width = m_videoWidth;
  height = m_videoHeight;
  return true;
}

uint32_t MediaPlayer::GetDuration() const { return m_pipeline ? m_duration : 0; }

uint32_t MediaPlayer::GetPosition() const {
  if (!m_pipeline) return 0;
  if (m_ended) return m_duration;
  // Only a running pipeline moves; while it changes state or seeks it
  // may not answer (or answer 0): the last position stands.
  gint64 position = 0;
  if (m_state == Running && g_gst.gst_element_query_position(m_pipeline->playbin, GST_FORMAT_TIME, &position) &&
      position >= 0)
    m_position = static_cast<uint32_t>(std::min<gint64>(position / GST_SECOND, m_duration));
  return m_position;
}

void MediaPlayer::SetPosition(uint32_t seconds) {
  if (!m_pipeline) return;
  m_ended = false;
  m_position = std::min(seconds, m_duration);
  g_gst.gst_element_seek_simple(m_pipeline->playbin, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                static_cast<gint64>(seconds) * GST_SECOND);
  // A paused picture at the new place, a short while at most: the window
  // shows it next.
  if (m_state != Running) g_gst.gst_element_get_state(m_pipeline->playbin, nullptr, nullptr, kSeekLimit);
}

void MediaPlayer::SetVolume(int32_t percent) {
  m_volume = percent;
  if (m_pipeline) g_object_set(m_pipeline->playbin, "volume", LinearVolume(VolumeHundredthsDb(percent)), nullptr);
}

void MediaPlayer::Expose() {
  if (m_pipeline && m_pipeline->sink)
    g_gst.gst_video_overlay_expose(reinterpret_cast<GstVideoOverlay*>(m_pipeline->sink));
}

void MediaPlayer::FitToArea(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_area = Fit(m_aspect, x, y, w, h);
  ApplyPictureSize();
}

void MediaPlayer::ApplyPictureSize() {
  if (!m_pipeline || !m_pipeline->size || m_area.w <= 0 || m_area.h <= 0) return;
  GstCaps* caps =
      g_gst.gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, m_area.w, "height", G_TYPE_INT, m_area.h,
                                "pixel-aspect-ratio", g_gst.gst_fraction_get_type(), 1, 1, nullptr);
  g_object_set(m_pipeline->size, "caps", caps, nullptr);
  g_gst.gst_caps_unref(caps);
}

void MediaPlayer::GetPictureArea(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
  x = m_area.x;
  y = m_area.y;
  w = m_area.w;
  h = m_area.h;
}

bool MediaPlayer::HandleEvents() {
  if (!m_pipeline) return false;
  GstBus* bus = g_gst.gst_element_get_bus(m_pipeline->playbin);
  bool ended = false;
  while (GstMessage* message =
             g_gst.gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      GError* e = nullptr;
      g_gst.gst_message_parse_error(message, &e, nullptr);
      if (e) {
        KPN_LOG(kq::Logger::Log::Warning, kChannel) << "Playing " << m_fileName << ": " << e->message << "\n";
        g_error_free(e);
      }
    } else {
      ended = true;
    }
    g_gst.gst_message_unref(message);
  }
  g_gst.gst_object_unref(bus);
  if (!ended) return false;
  if (m_loop) {
    SetPosition(0);
    return false;
  }
  m_ended = true;
  return true;
}

}  // namespace Controls
}  // namespace KPN
