// WatermarkFontParser.h — reads the watermark-font settings text (JSON, from
// the client) into the player library's KP_WATERMARK_FONT record.
//
// The text is one object whose members are all optional; comments are
// allowed. The parser fills the record from its count field on (the two
// pointer fields belong to the caller, who builds them from the names) and
// appends the font names to the list. Pure function, any thread.
#pragma once

#include <string>
#include <vector>

#include "plugins/VornexTypes.h"

// False when the text does not parse (record and list untouched), when its
// top-level value is neither an object nor null, or when a value cannot be
// converted to what its key needs (then the fields filled before it keep their
// values). True otherwise.
bool ParseWatermarkFontJson(const std::string& strJson, KP_WATERMARK_FONT* pstFont,
                            std::vector<std::string>* pvecFontNames);
