// Product loads go through the input file set layer.
#include "load_file_set.h"

namespace {

const LoadFileSetFunctions kDefault{OpenInputFileSet, CloseInputFileSet};

}  // namespace

const LoadFileSetFunctions& DefaultLoadFileSetFunctions() { return kDefault; }
