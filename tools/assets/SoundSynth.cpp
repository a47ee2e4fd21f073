/*
 * Synthesises the game's effects and music loops from sine waves and seeded noise, and packs
 * samples into WAV bytes. Render finds a recipe by name; the recipe mixes voices into a float
 * Buffer, and Finish scales that mix and turns it into 16-bit samples. Catalogue lists the same
 * names with a music flag from which SampleRate picks the rate, so a new sound needs an entry in
 * both tables, with the flag matching the way its recipe is built. Noise generators get fixed
 * seeds, so rendering a name again repeats the same sound.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>

namespace SoundSynth {
namespace {

constexpr int kEffectRate = 44100;
// Half the effect rate halves the size of the long loops, at the price of nothing above 11025 Hz.
constexpr int kMusicRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A float mix buffer; music buffers wrap note tails around so the loop joins without a click.
struct Buffer {
    int rate;
    bool wrap;
    // The length is fixed by the constructor; voices add into it and never grow it.
    std::vector<float> data;

    // The length is cut to whole samples: 0.25 s at 44100 gives 11025.
    Buffer(int r, double seconds, bool w)
        : rate(r), wrap(w), data(static_cast<std::size_t>(seconds * r), 0.0f) {}

    // Voices may run past the end without checking. A wrapping buffer folds the excess onto the
    // start, so index size + 10 lands on sample 10, while an effect drops it. Wrapping needs a
    // buffer that is not empty, because of the modulo.
    void Add(std::size_t index, double value) {
        if (wrap) {
            data[index % data.size()] += static_cast<float>(value);
        } else if (index < data.size()) {
            data[index] += static_cast<float>(value);
        }
    }
    // Rounds down, and the result is unsigned, so times must not be negative.
    std::size_t At(double seconds) const { return static_cast<std::size_t>(seconds * rate); }
};

// Equal temperament around note 69 at 440 Hz: 12 steps up doubles the frequency, so 81 gives 880.
double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Percussive tone: a few harmonics, each fading faster than the one below it.
void Pluck(Buffer& b, double start, double freq, double length, double gain, double bright = 0.5) {
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(length);
    // 4 ms counted in samples, 176.4 at the effect rate; the ramp keeps the note from starting
    // with a click.
    const double attack = 0.004 * b.rate;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double a = std::min(1.0, static_cast<double>(i) / attack);
        // At the end of the note the fundamental still has about 5 percent of its level (e to the
        // -3), so the last 20 ms are also ramped down to avoid a click.
        const double tail = std::min(1.0, static_cast<double>(n - i) / (0.02 * b.rate));
        double v = std::sin(kTwoPi * freq * t) * std::exp(-t * 3.0 / length);
        // The decay rates are divided by length, so short and long notes fade with the same shape.
        // With bright at 0 only the fundamental is left.
        v += bright * 0.5 * std::sin(kTwoPi * 2.0 * freq * t) * std::exp(-t * 6.0 / length);
        v += bright * 0.25 * std::sin(kTwoPi * 3.0 * freq * t) * std::exp(-t * 10.0 / length);
        b.Add(s0 + i, gain * a * tail * v);
    }
}

// Sustained tone with soft attack and release (pads, held chords).
void Pad(Buffer& b, double start, double freq, double length, double gain) {
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(length);
    // The remaining 40 percent is held at full level: a 1.2 s pad rises for 0.3 s, holds for 0.48
    // s and falls for 0.42 s.
    const double attack = 0.25 * length, release = 0.35 * length;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / b.rate;
        double env = 1.0;
        if (t < attack) env = t / attack;
        if (t > length - release) env = std::max(0.0, (length - t) / release);
        const double vib = 1.0 + 0.002 * std::sin(kTwoPi * 5.0 * t);
        // The top partial sits at 3.01 times the pitch, just off the harmonic, so the waveform
        // drifts slowly instead of repeating exactly.
        double v = std::sin(kTwoPi * freq * vib * t) + 0.3 * std::sin(kTwoPi * 2.0 * freq * t) +
                   0.12 * std::sin(kTwoPi * 3.01 * freq * t);
        b.Add(s0 + i, gain * env * v);
    }
}

// Bends a sine towards a square wave by overdriving tanh; dividing by the tanh of the drive keeps
// an input of 1 at 1. A squareness of 0.5 means a drive of 4. Zero needs its own branch, since the
// formula would still apply a drive of 1 and colour the sine.
double Shape(double v, double squareness) {
    if (squareness <= 0.0) return v;
    return std::tanh(v * (1.0 + 6.0 * squareness)) / std::tanh(1.0 + 6.0 * squareness);
}

// Tone whose pitch glides from f0 to f1.
void Sweep(Buffer& b, double start, double f0, double f1, double length, double gain,
           double squareness = 0.0) {
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(length);
    // The phase is summed sample by sample because the frequency keeps changing; multiplying the
    // current frequency by the time would overshoot the glide.
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // Equal ratios in equal times, so the glide sounds even: from 380 to 980 Hz the midpoint
        // is about 610, not 680. Both frequencies must be above zero.
        const double f = f0 * std::pow(f1 / f0, x);
        phase += kTwoPi * f / b.rate;
        // Full level is reached after a fortieth of the length, then the curve falls to nothing at
        // the end.
        const double env = std::min(1.0, x * 40.0) * std::pow(1.0 - x, 1.5);
        b.Add(s0 + i, gain * env * Shape(std::sin(phase), squareness));
    }
}

// Short beep with a crisp attack.
void Beep(Buffer& b, double start, double freq, double length, double gain,
          double squareness = 0.3) {
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(length);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // A 3 ms rise, then a fall over the last eighth of the length: the last 10 ms of a beep of
        // 0.08 s.
        const double env = std::min(1.0, t / 0.003) * std::min(1.0, (1.0 - x) * 8.0);
        b.Add(s0 + i, gain * env * Shape(std::sin(kTwoPi * freq * t), squareness));
    }
}

// Wooden knock: a low thump plus a filtered noise burst (piece placed on the board).
void Knock(Buffer& b, double start, double pitch, double gain, unsigned seed) {
    // Seeded by the caller, so layered knocks can have different noise and still come out the same
    // on every run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const std::size_t s0 = b.At(start);
    // Long enough for the thump to die by itself: at 0.12 s it is below half a percent, so no
    // closing ramp is needed.
    const std::size_t n = b.At(0.12);
    double lp = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / b.rate;
        // One-pole low-pass that moves 35 percent of the way to each new noise value. The step is
        // per sample, so the same knock sounds duller at the music rate.
        lp += 0.35 * (noise(rng) - lp);
        const double thump = std::sin(kTwoPi * pitch * t * (1.0 - 0.6 * t)) * std::exp(-t * 45.0);
        const double click = lp * std::exp(-t * 90.0);
        // The overtone at 3.7 times the pitch is deliberately not a whole multiple, which makes it
        // sound like struck wood and not like a note.
        const double body = std::sin(kTwoPi * pitch * 3.7 * t) * std::exp(-t * 70.0) * 0.35;
        const double attack = std::min(1.0, t / 0.0008);
        b.Add(s0 + i, gain * attack * (thump + 0.9 * click + body));
    }
}

// Filtered noise sweep (a whoosh when something slides into place).
void Whoosh(Buffer& b, double start, double length, double gain, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(length);
    double lp = 0.0, lp2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // The filter opens from 0.03 to 0.28 at the middle and closes again, which gives the sense
        // of something passing by.
        const double cutoff = 0.03 + 0.25 * std::sin(std::numbers::pi * x);
        lp += cutoff * (noise(rng) - lp);
        // A second pass through the same filter takes off more of the hiss than one pass would.
        lp2 += cutoff * (lp - lp2);
        const double env = std::sin(std::numbers::pi * x);
        // Squaring the half sine makes both ends start and stop smoothly; the factor 2.5 makes up
        // for level lost in the filters.
        b.Add(s0 + i, gain * 2.5 * env * env * lp2);
    }
}

// Hi-hat style tick for the up-tempo loop.
void Hat(Buffer& b, double start, double gain, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const std::size_t s0 = b.At(start);
    const std::size_t n = b.At(0.05);
    double prev = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double w = noise(rng);
        // Neighbouring values of a slow wave nearly cancel in the difference, while fast changes
        // remain.
        const double hp = w - prev;  // crude high-pass keeps only the sizzle
        prev = w;
        b.Add(s0 + i, gain * hp * std::exp(-t * 80.0));
    }
}

// Climbs in pairs of a note and the seventh semitone above it, one octave higher per pair: base 84
// gives 84, 91, 96, 103. Each note loses a tenth of the gain, so count should stay at 10 or below;
// an eleventh note would be silent and later ones inverted.
void Sparkle(Buffer& b, double start, double base, int count, double step, double gain) {
    for (int i = 0; i < count; ++i) {
        Pluck(b, start + i * step, Midi(base + (i % 2 == 0 ? 0 : 7) + 12.0 * (i / 2)), 0.35,
              gain * (1.0 - 0.1 * i), 0.2);
    }
}

// Normalises the mix to the given peak and converts to 16-bit, with a gentle soft clip.
std::vector<std::int16_t> Finish(const Buffer& b, double peak) {
    float maxAbs = 0.0f;
    for (float v : b.data) maxAbs = std::max(maxAbs, std::abs(v));
    std::vector<std::int16_t> out(b.data.size());
    // An all-silent mix has no maximum to divide by, so it is scaled by zero and stays silent.
    const double scale = maxAbs > 0.0f ? peak / maxAbs : 0.0;
    for (std::size_t i = 0; i < b.data.size(); ++i) {
        // The curve lifts the middle levels while leaving 1 at 1, so the output peak ends above
        // the one asked for: 0.8 comes out at about 0.88 of 32000.
        const double v = std::tanh(b.data[i] * scale * 1.1) / std::tanh(1.1);
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
    }
    // A loop must be left alone here: its last sample runs on into its first, and a fade would
    // make a gap at the join.
    if (!b.wrap) {
        // A few milliseconds of fade-out so no effect ends on a click.
        const std::size_t fade = std::min<std::size_t>(out.size(), b.rate / 200);
        // Counts backwards from the end, so i = 0 silences the very last sample. At 44100 Hz the
        // fade covers 220 samples, or the whole sound if that is shorter.
        for (std::size_t i = 0; i < fade; ++i) {
            auto& s = out[out.size() - 1 - i];
            s = static_cast<std::int16_t>(s * static_cast<double>(i) / static_cast<double>(fade));
        }
    }
    return out;
}

using Recipe = std::function<std::vector<std::int16_t>()>;

// Common frame for the effects: a non-wrapping buffer at the effect rate. Since Finish rescales
// the mix, gains inside a recipe matter only relative to each other, and peak sets the loudness.
std::vector<std::int16_t> Effect(double seconds, double peak,
                                 const std::function<void(Buffer&)>& f) {
    Buffer b(kEffectRate, seconds, false);
    f(b);
    return Finish(b, peak);
}

// Upgrade jingle: a rising run whose top note names the new piece.
std::vector<std::int16_t> Upgrade(double top) {
    // The run and the sparkle all end before 0.9 s; a longer note here would need a longer buffer.
    return Effect(0.9, 0.8, [top](Buffer& b) {
        const double run[] = {0, 4, 7};
        for (int i = 0; i < 3; ++i) Pluck(b, i * 0.07, Midi(72 + run[i]), 0.3, 0.6);
        // top counts semitones above note 72, so the queen's 12 lands on 84, an octave above the
        // first note of the run.
        Pluck(b, 0.21, Midi(72 + top), 0.65, 0.9, 0.7);
        Sparkle(b, 0.3, 84 + top, 4, 0.06, 0.25);
    });
}

// style also indexes the pattern table in Music, so it must be 0, 1 or 2. chords must not be
// empty, nor may any chord in it; with 8 bars and four chords the progression is played twice.
struct Song {
    double bpm;
    int bars;
    std::vector<std::vector<int>> chords;  // one chord (MIDI notes) per bar, repeated
    int style;                             // 0 calm menu, 1 thoughtful game, 2 up-tempo game
};

std::vector<std::int16_t> Music(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double bar = 4.0 * beat;
    // Exactly a whole number of bars, so the beat carries on over the join. At 120 bpm a bar is 2
    // s and eight bars are 16 s, or 352800 samples.
    Buffer b(kMusicRate, bar * song.bars, true);
    for (int i = 0; i < song.bars; ++i) {
        const auto& chord = song.chords[static_cast<std::size_t>(i) % song.chords.size()];
        const double t0 = i * bar;
        // Bass on the root.
        const double root = Midi(chord[0] - 12);
        if (song.style == 2) {
            // Eight bass notes per bar, each a little shorter than the half beat between them so
            // they stay apart.
            for (int e = 0; e < 8; ++e) Pluck(b, t0 + e * beat / 2, root, beat * 0.45, 0.28, 0.6);
            // The ticks fall midway between the bass notes, and every second one is louder. The
            // seed differs for each tick, so the noise does not repeat audibly.
            for (int e = 0; e < 8; ++e)
                Hat(b, t0 + e * beat / 2 + beat / 4, e % 2 ? 0.10 : 0.06, 900u + i * 8 + e);
            // Knocks on the first and third beats only, as a kick drum would play.
            for (int k = 0; k < 4; k += 2) Knock(b, t0 + k * beat, 70.0, 0.35, 77u + i * 4 + k);
        } else {
            Pluck(b, t0, root, bar * 0.9, 0.32, 0.3);
            // The second bass note enters after two and a half beats and ends just before the next
            // bar.
            Pluck(b, t0 + 2.5 * beat, root, beat * 1.4, 0.18, 0.3);
        }
        // Held chord pad.
        for (int note : chord) Pad(b, t0, Midi(note), bar * 1.05, song.style == 2 ? 0.035 : 0.05);
        // Arpeggio pattern over the chord.
        const int steps = song.style == 1 ? 6 : 8;
        const double stepLen = bar / steps;
        // One row per style; the entries pick notes of the chord by position. Style 1 plays six
        // steps, so the last two entries of its row are never read.
        static const int patterns[3][8] = {
            {0, 1, 2, 3, 2, 1, 2, 1}, {0, 2, 1, 3, 2, 1, 0, 0}, {0, 2, 3, 2, 1, 2, 3, 1}};
        for (int s = 0; s < steps; ++s) {
            // The modulo lets a pattern serve chords of different sizes: position 3 is the top
            // note of a four-note chord but wraps to the root in a triad.
            const int idx = patterns[song.style][s] % static_cast<int>(chord.size());
            const double octave = (s >= steps / 2 && song.style != 1) ? 12.0 : 0.0;
            // The extra octave is applied only in odd bars, and only in the second half of the
            // bar, which keeps the repeated pattern from sounding identical. Style 1 never gets
            // it.
            const double note = chord[static_cast<std::size_t>(idx)] + 12.0 + octave * (i % 2);
            Pluck(b, t0 + s * stepLen, Midi(note), stepLen * 2.2, song.style == 2 ? 0.16 : 0.2,
                  song.style == 1 ? 0.35 : 0.5);
        }
        // A small melody on alternate bars.
        if (i % 2 == 1) {
            // Relies on the chord's last note being its highest, so that the melody stays above
            // the arpeggio.
            const double top = chord.back() + 12.0;
            Pluck(b, t0 + beat * 0.0, Midi(top + 2), beat * 1.5, 0.14, 0.4);
            Pluck(b, t0 + beat * 1.5, Midi(top), beat * 1.5, 0.12, 0.4);
            // Starts on the fourth beat and lasts two, so it rings into the next bar. The last of
            // eight bars is odd too, and there the tail wraps onto the start of the loop.
            Pluck(b, t0 + beat * 3.0, Midi(top - 3), beat * 2.0, 0.12, 0.4);
        }
    }
    // Kept below the effects, whose peaks run from 0.6 to 0.9, so that they stand out over the
    // music.
    return Finish(b, 0.55);
}

// Built once, on the first call. It stores functions and not samples, so looking a name up
// synthesises nothing by itself.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"sfx_click",
         [] {
             return Effect(0.08, 0.7, [](Buffer& b) {
                 Beep(b, 0.0, 1750.0, 0.035, 0.8, 0.1);
                 // The knock would last 0.12 s, but the buffer ends at 0.08 s; Add drops the rest
                 // and the fade in Finish hides the cut.
                 Knock(b, 0.0, 420.0, 0.25, 1);
             });
         }},
        {"SfxBtnClick",
         [] {
             return Effect(0.08, 0.7, [](Buffer& b) { Beep(b, 0.0, 1250.0, 0.045, 0.8, 0.05); });
         }},
        {"SfxPopupIn",
         [] {
             return Effect(0.18, 0.6, [](Buffer& b) { Sweep(b, 0.0, 380.0, 980.0, 0.16, 0.8); });
         }},
        {"SfxPopupOut",
         [] {
             // The pop-in glide with its two frequencies swapped, so closing falls where opening
             // rises.
             return Effect(0.18, 0.6, [](Buffer& b) { Sweep(b, 0.0, 980.0, 380.0, 0.16, 0.8); });
         }},
        {"sfx_playnow",
         [] {
             return Effect(0.6, 0.8, [](Buffer& b) {
                 const int notes[] = {72, 76, 79, 84};
                 for (int i = 0; i < 4; ++i) Pluck(b, i * 0.06, Midi(notes[i]), 0.4, 0.7, 0.7);
                 Whoosh(b, 0.0, 0.25, 0.3, 5);
             });
         }},
        {"sfx_choose_com",
         [] {
             return Effect(0.3, 0.7, [](Buffer& b) {
                 Beep(b, 0.0, Midi(79), 0.07, 0.6, 0.2);
                 Beep(b, 0.08, Midi(86), 0.12, 0.6, 0.2);
             });
         }},
        {"sfx_move",
         [] { return Effect(0.14, 0.85, [](Buffer& b) { Knock(b, 0.0, 180.0, 1.0, 11); }); }},
        {"sfx_an_quan",
         [] {
             return Effect(0.25, 0.9, [](Buffer& b) {
                 // Two overlapping knocks, 45 ms apart, the second lower and heavier; separate
                 // seeds keep their noise from matching.
                 Knock(b, 0.0, 240.0, 0.8, 21);
                 Knock(b, 0.045, 150.0, 1.0, 22);
                 Whoosh(b, 0.0, 0.12, 0.3, 23);
             });
         }},
        {"sfx_0_0",
         [] {
             return Effect(0.32, 0.85, [](Buffer& b) {
                 Knock(b, 0.0, 170.0, 1.0, 31);
                 // Starts after the first knock has ended at 0.12 s, so two separate placements
                 // are heard.
                 Knock(b, 0.16, 200.0, 0.9, 32);
             });
         }},
        {"sfx_checkmate",
         [] {
             return Effect(0.45, 0.8, [](Buffer& b) {
                 Beep(b, 0.0, 880.0, 0.12, 0.6, 0.4);
                 // One and a half times 880 Hz, a fifth above, at half the level so it colours the
                 // alarm without becoming a second note.
                 Beep(b, 0.0, 1320.0, 0.12, 0.3, 0.4);
                 Beep(b, 0.17, 880.0, 0.2, 0.6, 0.4);
                 Beep(b, 0.17, 1320.0, 0.2, 0.3, 0.4);
             });
         }},
        {"sfx_upgrade_queen", [] { return Upgrade(12); }},
        {"sfx_upgrade_rook", [] { return Upgrade(9); }},
        {"sfx_upgrade_bishop", [] { return Upgrade(7); }},
        {"sfx_upgrade_knight", [] { return Upgrade(5); }},
        {"sfx_countdown",
         [] { return Effect(0.1, 0.7, [](Buffer& b) { Beep(b, 0.0, 1000.0, 0.06, 0.8, 0.5); }); }},
        {"sfx_win",
         [] {
             return Effect(1.8, 0.85, [](Buffer& b) {
                 const int notes[] = {60, 64, 67, 72};
                 for (int i = 0; i < 4; ++i) Pluck(b, i * 0.12, Midi(notes[i]), 0.5, 0.7, 0.7);
                 // The chord enters at 0.48 s, exactly one step after the last of the four run
                 // notes.
                 for (int n : {72, 76, 79, 84}) Pad(b, 0.48, Midi(n), 1.2, 0.18);
                 for (int n : {72, 76, 79}) Pluck(b, 0.48, Midi(n), 1.2, 0.35, 0.8);
                 Sparkle(b, 0.6, 88, 6, 0.08, 0.2);
             });
         }},
        {"sfx_lose",
         [] {
             return Effect(1.6, 0.8, [](Buffer& b) {
                 const int notes[] = {67, 63, 60, 55};
                 for (int i = 0; i < 4; ++i) Pluck(b, i * 0.22, Midi(notes[i]), 0.6, 0.7, 0.3);
                 // Held until 1.6 s, the end of the buffer, so making it longer means lengthening
                 // the effect too.
                 for (int n : {48, 55, 60, 63}) Pad(b, 0.7, Midi(n), 0.9, 0.15);
             });
         }},
        {"sfx_draw",
         [] {
             return Effect(1.1, 0.75, [](Buffer& b) {
                 Pluck(b, 0.0, Midi(64), 0.5, 0.7, 0.5);
                 Pluck(b, 0.2, Midi(67), 0.5, 0.7, 0.5);
                 for (int n : {60, 64, 67}) Pad(b, 0.35, Midi(n), 0.75, 0.15);
             });
         }},
        {"sfx_giveup",
         [] {
             return Effect(0.8, 0.75,
                           [](Buffer& b) { Sweep(b, 0.0, 620.0, 180.0, 0.7, 0.8, 0.2); });
         }},
        {"sfx_rankup",
         [] {
             return Effect(1.3, 0.85, [](Buffer& b) {
                 const int notes[] = {67, 72, 76, 79, 84};
                 for (int i = 0; i < 5; ++i) Pluck(b, i * 0.08, Midi(notes[i]), 0.5, 0.6, 0.7);
                 // A quiet upward glide beneath the run; the rank-down recipe pairs a falling run
                 // with a falling glide.
                 Sweep(b, 0.0, 300.0, 1500.0, 0.45, 0.25);
                 Sparkle(b, 0.45, 91, 6, 0.07, 0.2);
             });
         }},
        {"sfx_rankdown",
         [] {
             return Effect(1.0, 0.8, [](Buffer& b) {
                 const int notes[] = {72, 67, 63};
                 for (int i = 0; i < 3; ++i) Pluck(b, i * 0.15, Midi(notes[i]), 0.5, 0.7, 0.3);
                 Sweep(b, 0.1, 700.0, 200.0, 0.6, 0.2);
             });
         }},
        {"sfx_reward",
         [] {
             return Effect(0.9, 0.8, [](Buffer& b) {
                 Beep(b, 0.0, Midi(83), 0.08, 0.5, 0.5);
                 Beep(b, 0.08, Midi(88), 0.35, 0.5, 0.5);
                 Sparkle(b, 0.15, 96, 5, 0.06, 0.2);
             });
         }},
        {"sfx_buy_success",
         [] {
             return Effect(1.0, 0.8, [](Buffer& b) {
                 Knock(b, 0.0, 600.0, 0.5, 41);
                 // The same two notes as the reward sound, here after a high knock and followed by
                 // a chord.
                 Beep(b, 0.05, Midi(83), 0.08, 0.45, 0.5);
                 Beep(b, 0.13, Midi(88), 0.3, 0.45, 0.5);
                 for (int n : {72, 76, 79}) Pluck(b, 0.2, Midi(n), 0.7, 0.35, 0.7);
             });
         }},
        {"sfx_change_table",
         [] {
             return Effect(0.4, 0.75, [](Buffer& b) {
                 Whoosh(b, 0.0, 0.3, 1.0, 51);
                 // Lands just before the whoosh ends, so the board seems to slide in and then
                 // settle.
                 Knock(b, 0.25, 130.0, 0.6, 52);
             });
         }},
        {"sfx_change_chessman",
         [] {
             return Effect(0.55, 0.75, [](Buffer& b) {
                 Knock(b, 0.0, 200.0, 0.8, 61);
                 Pluck(b, 0.05, Midi(84), 0.45, 0.5, 0.6);
                 Pluck(b, 0.12, Midi(88), 0.4, 0.4, 0.6);
             });
         }},
        {"sfx_change_BG",
         [] {
             return Effect(0.7, 0.75, [](Buffer& b) {
                 Whoosh(b, 0.0, 0.5, 1.0, 71);
                 for (int n : {76, 79, 83}) Pluck(b, 0.3, Midi(n), 0.4, 0.3, 0.5);
             });
         }},
        {"chessoffline_bgm_menu1_10",
         [] {
             // Four-note chords, so every position in the arpeggio pattern has a note of its own.
             // Eight bars at this tempo last about 22.9 s.
             return Music({84.0,
                           8,
                           {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 65}},
                           0});
         }},
        {"chessoffline_bgm_basic1_10",
         [] {
             return Music({72.0, 8, {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}, 1});
         }},
        {"chessoffline_bgm_quick1_10",
         [] {
             // The only song with style 2, and so the only one with ticks and knocks.
             return Music({120.0, 8, {{62, 65, 69}, {58, 62, 65}, {53, 57, 60}, {60, 64, 67}}, 2});
         }},
    };
    return recipes;
}

}  // namespace

const std::vector<SoundSpec>& Catalogue() {
    // Each name must match a key in Recipes exactly; a name without a recipe would render as no
    // samples. The flag must be true for recipes built with Music and false for those built with
    // Effect.
    static const std::vector<SoundSpec> catalogue = {
        {"sfx_click", false},
        {"sfx_playnow", false},
        {"sfx_choose_com", false},
        {"sfx_move", false},
        {"sfx_an_quan", false},
        {"sfx_0_0", false},
        {"sfx_checkmate", false},
        {"sfx_upgrade_queen", false},
        {"sfx_upgrade_rook", false},
        {"sfx_upgrade_bishop", false},
        {"sfx_upgrade_knight", false},
        {"sfx_countdown", false},
        {"sfx_win", false},
        {"sfx_lose", false},
        {"sfx_draw", false},
        {"sfx_giveup", false},
        {"sfx_rankup", false},
        {"sfx_rankdown", false},
        {"sfx_reward", false},
        {"sfx_buy_success", false},
        {"sfx_change_table", false},
        {"sfx_change_chessman", false},
        {"sfx_change_BG", false},
        {"SfxBtnClick", false},
        {"SfxPopupIn", false},
        {"SfxPopupOut", false},
        {"chessoffline_bgm_menu1_10", true},
        {"chessoffline_bgm_basic1_10", true},
        {"chessoffline_bgm_quick1_10", true},
    };
    return catalogue;
}

// An unknown name yields an empty result, not an error. Nothing is cached: every call synthesises
// the sound again.
std::vector<std::int16_t> Render(const std::string& name) {
    const auto& recipes = Recipes();
    const auto it = recipes.find(name);
    return it == recipes.end() ? std::vector<std::int16_t>{} : it->second();
}

// Must agree with the rate the recipe's buffer used, because the samples do not carry it. A music
// loop labelled 44100 would play at double speed and an octave too high. Unknown names get the
// effect rate.
int SampleRate(const std::string& name) {
    for (const auto& s : Catalogue()) {
        if (s.name == name) return s.music ? kMusicRate : kEffectRate;
    }
    return kEffectRate;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<std::uint8_t> out;
    // Two bytes per sample. The header fields are 32 bits wide, which the sounds here are far from
    // filling: a 16 s loop takes 705600 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&out](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The size of everything after this field: 36 more header bytes plus the samples.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // Size of the format block that follows: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field there
    // would change this and the 36 above.
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, followed by the bytes per sample frame and the bits per sample. All three
    // follow from mono 16-bit and must change together.
    put32(static_cast<std::uint32_t>(sampleRate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE and is stored as FE
    // FF.
    for (std::int16_t s : samples) put16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace SoundSynth
