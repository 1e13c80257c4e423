/*
 * Builds a display profile for one monitor by opening the built-in generic profile from memory and
 * overwriting its tags. MakeMonitorIccProfile turns the record's chromaticities into XYZ, has the
 * colorants scaled and adapted to D50, then writes the gamma curves, the header and the white
 * point. The adaptation is finished before the first tag is written, and a failure at any step
 * closes the profile. On success the caller owns the open profile.
 */
#include "colour/monitor_profile.h"

#include <cmath>
#include <initializer_list>

#include "colour/builtin_profiles.h"
#include "colour/matrix.h"
#include "colour/monitor_settings.h"

namespace {

constexpr double kHpe[3][3] = {{0.40024, 0.70760, -0.08081}, {-0.22630, 1.16532, 0.04570}, {0.0, 0.0, 0.91822}};
constexpr double kD50[3] = {0.96429, 1.0, 0.8251};

// Owns the matrices of one computation.
class Matrices {
 public:
  ~Matrices() {
    for (Matrix m : list_) MatrixFree(m);
  }
  // Passes a null through, so callers can test the result directly. One full adaptation keeps 14
  // matrices, three of them from the final loop; the list holds 16 and has to grow if more than
  // two are added.
  Matrix Keep(Matrix m) {
    if (m) list_[count_++] = m;
    return m;
  }
  Matrix Make(int rows, int columns) { return Keep(MatrixCreate(rows, columns, kMatrixFillZero)); }

 private:
  Matrix list_[16] = {};
  int count_ = 0;
};

// Signed 16.16 fixed point, cut toward zero: 1.0 gives 65536 and 0.8251 gives 54073.
int32_t Fixed16(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0)); }

CmStatus WriteXyz(CmProfile profile, uint32_t signature, const double xyz[3]) {
  CmTagBuffer tag;
  CmStatus status = CmPrepareTag(profile, signature, &tag);
  if (status != kCmOk) return status;
  for (int i = 0; i < 3; ++i) tag.xyz[i] = Fixed16(xyz[i]);
  return CmSetTagData(&tag, profile);
}

CmStatus WriteGamma(CmProfile profile, uint32_t signature, uint16_t gamma) {
  CmTagBuffer tag;
  CmStatus status = CmPrepareTag(profile, signature, &tag);
  if (status != kCmOk) return status;
  tag.gamma = gamma;
  return CmSetTagData(&tag, profile);
}

// The adapted colorants (columns red, green, blue), or false.
bool AdaptedColorants(const XyzValue p[3], const XyzValue& white, double out[3][3]) {
  Matrices m;
  Matrix primaries = m.Make(3, 3), target = m.Make(3, 1), hpe = m.Make(3, 3);
  if (!primaries || !target || !hpe) return false;
  // Each primary fills one column, so multiplying by a column of three weights mixes red, green
  // and blue.
  for (int j = 0; j < 3; ++j) {
    primaries[0][j] = p[j].x;
    primaries[1][j] = p[j].y;
    primaries[2][j] = p[j].z;
  }
  target[0][0] = white.x, target[1][0] = white.y, target[2][0] = white.z;
  // Primaries on one line leave no solution; rounding would only hide that.
  const double det = p[0].x * (p[1].y * p[2].z - p[2].y * p[1].z) - p[1].x * (p[0].y * p[2].z - p[2].y * p[0].z) +
                     p[2].x * (p[0].y * p[1].z - p[1].y * p[0].z);
  // Written as a negated comparison so that a NaN determinant is refused too.
  if (!(std::fabs(det) > 1e-9)) return false;
  // Finds the weight of each primary for which the three weighted colours add up to the white.
  Matrix scale = m.Keep(MatrixSolve(primaries, target));
  if (!scale) return false;
  Matrix colorants = m.Make(3, 3);
  if (!colorants) return false;
  for (int i = 0; i < 3; ++i) {
    double sum = 0;
    for (int j = 0; j < 3; ++j) {
      colorants[i][j] = primaries[i][j] * scale[j][0];
      sum += colorants[i][j];
    }
    // Each row sum restores X, Y or Z of the white. A white with x + y = 10000 has Z = 0, which
    // puts it on the triangle's edge and is normally caught here.
    if (!(sum > 0)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) hpe[i][j] = kHpe[i][j];
  }
  // Cone ratios of D50 to the white, then H^-1 x diag(k) x H x colorants.
  Matrix d50 = m.Make(3, 1);
  if (!d50) return false;
  for (int i = 0; i < 3; ++i) d50[i][0] = kD50[i];
  Matrix coneD50 = m.Keep(MatrixMultiply(hpe, d50)), coneWhite = m.Keep(MatrixMultiply(hpe, target));
  Matrix cones = m.Keep(MatrixMultiply(hpe, colorants));
  if (!coneD50 || !coneWhite || !cones) return false;
  for (int i = 0; i < 3; ++i) {
    // The white's cone response is the divisor of the ratio below.
    if (coneWhite[i][0] == 0) return false;
    const double k = coneD50[i][0] / coneWhite[i][0];
    // Row i of cones holds one cone response for all three colorants, so a single ratio scales the
    // row. A white equal to D50 gives ratios of 1 and leaves the colorants unchanged.
    for (int j = 0; j < 3; ++j) cones[i][j] *= k;
  }
  Matrix adapted = m.Make(3, 3), column = m.Make(3, 1);
  if (!adapted || !column) return false;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) column[i][0] = cones[i][j];
    // Solving with the cone matrix applies its inverse without forming it, one colorant column at
    // a time.
    Matrix back = m.Keep(MatrixSolve(hpe, column));
    if (!back) return false;
    for (int i = 0; i < 3; ++i) out[i][j] = back[i][0];
  }
  return true;
}

}  // namespace

XyzValue ChromaticityToXyz(int32_t x, int32_t y) {
  const double cx = x / 10000.0, cy = y / 10000.0;
  // With Y = 1, Z is (1 - x - y) / y, written here as (1 - x) / y - 1. The pair 3127, 3290 gives
  // about 0.9505, 1, 1.0891. y is the divisor and must not be 0.
  return {cx / cy, 1.0, (1.0 - cx) / cy - 1.0};
}

uint16_t GammaCurveEntry(int32_t gamma) {
  // 256 stands for a gamma of 1.0, so 220 gives 563.2 and is cut to 563. Results outside 0 to
  // 65535 are held at the nearer end before the cast.
  const double entry = std::trunc(gamma * 0.01 * 256);
  return static_cast<uint16_t>(entry < 0 ? 0 : (entry > 65535 ? 65535 : entry));
}

int SetMonitorColorants(CmProfile profile, const CmProfileHeader*, const XyzValue& red, const XyzValue& green,
                        const XyzValue& blue, const XyzValue& white) {
  const XyzValue primaries[3] = {red, green, blue};
  double adapted[3][3];
  if (!AdaptedColorants(primaries, white, adapted)) return -1;
  const uint32_t tags[3] = {CmSignature("rXYZ"), CmSignature("gXYZ"), CmSignature("bXYZ")};
  for (int j = 0; j < 3; ++j) {
    // Column j of the adapted matrix is one colorant; its X, Y and Z are gathered from the three
    // rows.
    const double column[3] = {adapted[0][j], adapted[1][j], adapted[2][j]};
    if (WriteXyz(profile, tags[j], column) != kCmOk) return -1;
  }
  return 0;
}

int MakeMonitorIccProfile(CmSession session, CmProfile* out, const MonitorRecord* monitor) {
  if (!out) return -1;
  *out = nullptr;
  const ByteSpan bytes = FindBuiltInProfile(kGenericDisplayProfile);
  if (!bytes.data || bytes.size <= 0) return -1;
  CmProfile profile = nullptr;
  CmProfileHeader header;
  if (CmOpenProfileMemory(session, bytes.data, static_cast<size_t>(bytes.size), &profile) != kCmOk) return -1;
  // The record is used whole or not at all: one that fails the check is replaced by the defaults,
  // not mended field by field.
  const MonitorRecord m = monitor && IsValidMonitorSettings(*monitor) ? *monitor : DefaultMonitorRecord();
  const XyzValue white = ChromaticityToXyz(m.whiteX, m.whiteY);
  const uint16_t gamma = GammaCurveEntry(m.gamma);
  const double whitePoint[3] = {white.x, white.y, white.z};
  // From here on ok carries the outcome: after the first failure the later writes are skipped by
  // short-circuit, and one branch at the end closes the profile.
  bool ok = CmReadProfileHeader(profile, &header) == kCmOk &&
            SetMonitorColorants(profile, &header, ChromaticityToXyz(m.redX, m.redY),
                                ChromaticityToXyz(m.greenX, m.greenY), ChromaticityToXyz(m.blueX, m.blueY),
                                white) == 0;
  // All three channels get the same curve, since the record has a single gamma.
  for (uint32_t tag : {CmSignature("rTRC"), CmSignature("gTRC"), CmSignature("bTRC")}) {
    ok = ok && WriteGamma(profile, tag, gamma) == kCmOk;
  }
  // The header keeps its D50 illuminant; the monitor's white is the media white point.
  ok = ok && CmWriteProfileHeader(&header, profile) == kCmOk &&
       WriteXyz(profile, CmSignature("wtpt"), whitePoint) == kCmOk;
  if (!ok) {
    CmCloseProfile(profile);
    return -1;
  }
  *out = profile;
  return 0;
}
