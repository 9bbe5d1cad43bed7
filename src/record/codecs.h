#pragma once

// Every value type a record field may hold, with its codec (value_codec.h).

#include "record/optional_codecs.h"
#include "record/record_codecs.h"
#include "record/scalar_codecs.h"
#include "record/value_codec.h"
