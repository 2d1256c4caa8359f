#pragma once
// The SoundPlayer port on Qt Multimedia: the samples of a .wav file go straight to the
// default audio output, one sound at a time (a new sound stops the one playing), as the
// program's single media player did. A missing or unplayable file, or a machine without
// an audio device, is silently ignored. Callable from any thread: playing happens on the
// thread that created the player.

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/SoundPlayer.h"

class QAudioSink;
class QBuffer;

namespace zt {

class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::string& path) override;

    // The file last handed to the audio output (absolute), empty before the first.
    QString source() const { return source_; }

private:
    void playHere(const QString& path);
    void stopPlaying();

    QAudioSink* sink_ = nullptr;
    QBuffer* samples_ = nullptr;
    QString source_;
};

}  // namespace zt
