/*
 * Converts between a carrier's IPTC record-2 datasets and the fixed-layout caption form. Reading
 * lays out blank-padded slots and copies dataset values over them; building walks the slots in a
 * different order and emits one dataset per step. The two directions use separate tables with the
 * same offsets, so a layout change has to be made in both.
 */
#include "caption_form.h"

#include <cstring>

#include "counted_buffer.h"
#include "iptc_dataset.h"
#include "metadata_carrier.h"

namespace {

struct FormField {
  uint8_t dataset;
  int32_t offset;
  int32_t taken;  // characters taken when building IPTC
};

// The ten short fields in form order.
constexpr FormField kFields[kCaptionFormFieldCount] = {
    {115, 512, 32}, {90, 546, 32}, {55, 580, 8},  {110, 614, 32}, {15, 648, 3},
    {5, 682, 33},   {80, 716, 32}, {122, 750, 32}, {103, 784, 32}, {40, 818, 33},
};

// The datasets of a block built from the form, each with the field it comes from.
struct BuildStep {
  uint8_t dataset;
  int32_t offset;
  int32_t taken;
};
// Two slots feed two datasets each: offset 682 supplies 5 and 25, and offset 580 supplies 30 and
// 55.
constexpr BuildStep kBuildOrder[] = {
    {120, kCaptionFormCaptionOffset, kCaptionFormCaptionLength},
    {122, 750, 32}, {40, 818, 33}, {80, 716, 32}, {110, 614, 32}, {115, 512, 32}, {5, 682, 33},
    {90, 546, 32},  {103, 784, 32}, {15, 648, 3}, {25, 682, 33}, {30, 580, 8},  {55, 580, 8},
};

// Stops at a 0 byte but counts blanks, so a 32-character slot holding only padding gives 32, not
// 0.
int32_t UpToZero(const uint8_t* field, int32_t taken) {
  int32_t n = 0;
  while (n < taken && field[n]) ++n;
  return n;
}

}  // namespace

void ReadCaptionFormFromIptc(const MetadataCarrier* carrier, uint8_t form[kCaptionFormLength]) {
  std::memset(form, 0, kCaptionFormLength);
  for (const FormField& f : kFields) {
    uint8_t* field = form + f.offset;
    // For the slot at 512 this puts blanks in 512 to 544 and the CR in 545. The 33-byte limit
    // passed below keeps the value off the CR.
    std::memset(field, ' ', kCaptionFormFieldLength - 1);
    field[kCaptionFormFieldLength - 1] = '\r';
    if (carrier->iptcLength > 0)
      GetIptcDataset(carrier->iptcLength, kIptcRecord2, f.dataset, carrier->iptcData, field,
                     kCaptionFormFieldLength - 1, 0);
  }
  // The limit of 2,047 leaves the last caption byte at the 0 set by the first memset.
  if (carrier->iptcLength > 0)
    GetIptcDataset(carrier->iptcLength, kIptcRecord2, 120, carrier->iptcData, form + kCaptionFormCaptionOffset,
                   kCaptionFormCaptionLength - 1, 0);
}

void BuildIptcFromCaptionForm(MetadataCarrier* carrier, const uint8_t form[kCaptionFormLength]) {
  CountedBuffer block;
  block.Append(kIptcRecordVersionDataset, sizeof kIptcRecordVersionDataset);
  for (const BuildStep& step : kBuildOrder) {
    // A slot starting with 0 still produces a dataset, with length 0. The longest value is 2,048
    // bytes, which fits the two-byte length.
    const int32_t n = UpToZero(form + step.offset, step.taken);
    block.AppendByte(kIptcTag);
    block.AppendByte(kIptcRecord2);
    block.AppendByte(step.dataset);
    block.AppendBigEndian16(static_cast<uint32_t>(n));
    block.Append(form + step.offset, n);
  }
  SetIptcBlock(carrier, block.data(), static_cast<int32_t>(block.size()));
}
