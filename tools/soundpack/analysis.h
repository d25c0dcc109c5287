#pragma once

// Listen-free measurements of a sound, for the tool's report: what a designer checks by ear,
// put into numbers (level, brightness, noisiness, rhythm, loop seam).

#include <string>

#include "soundpack/dsp.h"

namespace tinbrawl::soundpack {

struct Features {
  double seconds = 0.0;
  double peak_db = -200.0;
  double loudness_db = -200.0;
  double centroid_hz = 0.0;  // energy-weighted spectral centroid
  double flatness = 0.0;     // 0 for a pure tone, towards 1 for white noise
  double onsets_per_second = 0.0;
  bool loop = false;
  double seam_ratio = 0.0;  // loop seam jump over the RMS sample step (loops only)
};

Features measure(const Signal& s, bool loop);
std::string report_line(const std::string& name, const Features& f);

}  // namespace tinbrawl::soundpack
