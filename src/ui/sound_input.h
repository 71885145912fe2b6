#pragma once
// Recording from a sound input of the sound server through Qt Multimedia. The input lives on a
// thread of its own with its own event loop, so the window's thread never waits for the server
// and the samples keep coming while the window is busy; its data is handed over on that thread.
// Needs an application object (QCoreApplication or QApplication).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "recordings/recording_writer.h"
#include "recordings/sound_input_messages.h"

namespace torqvista {

struct SoundInputDevice {
    std::string id;  // the server's name of the input
    std::string description;
};

class SoundInput {
  public:
    using DataFunction = std::function<void(std::span<const std::uint8_t> data)>;
    // The input stopped by itself (a lost device, a server that went away).
    using EndFunction = std::function<void()>;

    SoundInput();
    ~SoundInput();  // Stop()
    SoundInput(const SoundInput&) = delete;
    SoundInput& operator=(const SoundInput&) = delete;

    // The inputs of the sound server, in its order; none without a server.
    static std::vector<SoundInputDevice> Devices();

    // Starts recording from the input with this id (empty: the first one) in `format`. The
    // functions are called on the input's thread. The message (with %1 filled) when it cannot
    // start (to be translated, then filled); nothing has started then.
    std::optional<MessageText> Start(const std::string& id, const RecordingFormat& format,
                                     DataFunction data, EndFunction ended);
    // Stops the input from its own thread's event loop (never from inside its data delivery) and
    // lets that loop run a little longer, as the server's client library still calls back for a
    // moment after a stop. Every byte delivered has been handed over when it returns.
    void Stop();
    bool Running() const;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace torqvista
