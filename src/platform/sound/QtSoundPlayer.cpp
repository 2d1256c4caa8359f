#include "platform/sound/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <string_view>

#include "platform/sound/WaveFile.h"

namespace zt {

// Neither QSoundEffect nor QMediaPlayer is used. In Qt 6.4 a file that QSoundEffect fails
// to decode leaves its shared sample cache waiting, so that the next change of sound
// blocks the caller for good; QMediaPlayer needs GStreamer elements that a workstation
// may lack, and crashes without them.

namespace {

QAudioFormat audioFormat(const WaveFormat& wave)
{
    QAudioFormat format;
    format.setChannelCount(wave.channels);
    format.setSampleRate(wave.sampleRate);
    if (wave.floatingPoint)
        format.setSampleFormat(QAudioFormat::Float);
    else if (wave.bitsPerSample == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    else if (wave.bitsPerSample == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else
        format.setSampleFormat(QAudioFormat::Int32);
    return format;
}

}  // namespace

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer()
{
    stopPlaying();
}

void QtSoundPlayer::play(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (QThread::currentThread() == thread()) {
        playHere(file);
        return;
    }
    QMetaObject::invokeMethod(this, [this, file] { playHere(file); }, Qt::QueuedConnection);
}

void QtSoundPlayer::playHere(const QString& path)
{
    const QFileInfo info(path);
    QFile file(info.absoluteFilePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const auto wave = WaveFile::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!wave)
        return;
    stopPlaying();
    source_ = info.absoluteFilePath();

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = audioFormat(*wave);
    if (device.isNull() || !device.isFormatSupported(format))
        return;
    samples_ = new QBuffer(this);
    samples_->setData(bytes.mid(static_cast<qsizetype>(wave->dataOffset), static_cast<qsizetype>(wave->dataSize)));
    samples_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format, this);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)  // every sample has been played
            stopPlaying();
    });
    sink_->start(samples_);
}

void QtSoundPlayer::stopPlaying()
{
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        sink_->deleteLater();
        sink_ = nullptr;
    }
    if (samples_) {
        samples_->deleteLater();
        samples_ = nullptr;
    }
}

}  // namespace zt
