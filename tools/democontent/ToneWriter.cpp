/*
 * Synthesises a short tone from its words (path, seconds, voice, frequencies) at 22050 Hz and
 * encodes it with cvtools::EncodeOggVorbis. Each sample finds the current note by time, then
 * shapes it with Voice and Envelope, or with a linear glide for sweep. The sample is halved and
 * written interleaved to one or two channels. The stream serial comes from hashing the path, so a
 * given path always gets the same serial.
 */
#include "tools/democontent/ToneWriter.h"

#include "tools/shared/OggVorbisWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace democontent
{

namespace
{

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A smooth rise and fall over one note, so notes neither click nor run into each other.
double Envelope(double t, double length, bool decaying)
{
    // Attack is capped at 10 ms and release at 50 ms, each at most a quarter of the note. For a
    // 0.1 s note, that gives 0.01 and 0.025. The decay factor falls to e^-4 (about 0.018) by the
    // note's end.
    const double attack = std::min(0.01, length / 4);
    const double release = std::min(0.05, length / 4);
    double e = t < attack ? t / attack : 1.0;
    if (t > length - release)
        e *= std::max(0.0, (length - t) / release);
    if (decaying)
        e *= std::exp(-4 * t / length);
    return e;
}

double Voice(const std::string& voice, double frequency, double t)
{
    // The chime's overtone ratios are not whole numbers, and its weights sum to 1. The buzz peaks
    // at 0.8. Sweep, music and sine all fall through to the plain sine.
    const double phase = 2 * kPi * frequency * t;
    if (voice == "chime")
        return 0.6 * std::sin(phase) + 0.25 * std::sin(2.76 * phase) + 0.15 * std::sin(5.4 * phase);
    if (voice == "buzz")
        return 0.5 * (std::sin(phase) > 0 ? 1 : -1) + 0.3 * std::sin(phase);
    return std::sin(phase);
}

uint32_t SerialOf(const std::string& path)
{
    // Each byte updates h as h*33+c from 5381. Masking to 31 bits keeps the later int cast
    // non-negative.
    uint32_t h = 5381;
    for (unsigned char c : path)
        h = h * 33 + c;
    return h & 0x7fffffff;
}

} // namespace

bool MakeTone(const std::vector<std::string>& words, std::vector<unsigned char>* ogg,
              std::string* error)
{
    static const char* const kVoices[] = {"sine", "chime", "buzz", "sweep", "music"};
    // Unparsable text reads as 0, which the seconds check below rejects.
    const double seconds = words.size() > 1 ? std::strtod(words[1].c_str(), nullptr) : 0;
    bool knownVoice = false;
    for (const char* v : kVoices)
        knownVoice = knownVoice || (words.size() > 2 && words[2] == v);
    // Requiring at least four words guarantees at least one frequency, so notes is never empty
    // below.
    if (words.size() < 4 || seconds <= 0 || seconds > 30 || !knownVoice)
    {
        *error = "a sound reads: path seconds sine|chime|buzz|sweep|music frequency...";
        return false;
    }
    std::vector<double> notes;
    for (size_t i = 3; i < words.size(); ++i)
    {
        const double f = std::strtod(words[i].c_str(), nullptr);
        // Unparsable text reads as 0 and fails the 20 Hz floor.
        if (f < 20 || f > 10000)
        {
            *error = "\"" + words[i] + "\" is no frequency from 20 to 10000 Hz";
            return false;
        }
        notes.push_back(f);
    }

    const std::string& voice = words[2];
    const int channels = voice == "music" ? 2 : 1;
    // Example: 1.5 s gives 33075 frames.
    const long frames = std::lround(seconds * kRate);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    const double noteLength = seconds / double(notes.size());
    for (long i = 0; i < frames; ++i)
    {
        const double t = double(i) / kRate;
        double value;
        if (voice == "sweep")
        {
            // The phase of a linear glide is the integral of its frequency.
            const double f0 = notes.front(), f1 = notes.back();
            // The instantaneous frequency, the derivative of this phase over 2π, runs from f0 at
            // t=0 to f1 at the end. A single frequency gives a steady tone.
            const double phase = 2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * seconds));
            value = std::sin(phase) * Envelope(t, seconds, false);
        }
        else
        {
            // The min catches the last samples, where rounding can push the index to notes.size().
            // For 1 s with 3 notes, t=0.5 gives note 1 and local 0.1667.
            const size_t note = std::min(notes.size() - 1, size_t(t / noteLength));
            const double local = t - double(note) * noteLength;
            value = Voice(voice, notes[note], local) *
                    Envelope(local, noteLength, voice == "chime" || voice == "music");
        }
        // Voice and envelope each peak at no more than 1, so this keeps samples within ±0.5.
        value *= 0.5;
        for (int c = 0; c < channels; ++c)
        {
            // The music's right channel lags a little, for some width.
            const double pan = channels == 2 ? (c == 0 ? 1.0 : 0.8) : 1.0;
            samples[size_t(i) * size_t(channels) + size_t(c)] = float(value * pan);
        }
    }
    *ogg = cvtools::EncodeOggVorbis(samples, kRate, channels, voice == "music" ? 0.1f : 0.3f,
                                    int(SerialOf(words[0])));
    // An empty encoder result is the only failure signal checked.
    if (ogg->empty())
    {
        *error = "the Vorbis encoder failed";
        return false;
    }
    return true;
}

} // namespace democontent
