// The two parameter files: PARAME.QUE steers TALSEN, PARAMT.QUE the group
// programs TALSEN2 to TALSEN6. Both are files of 128-byte text records.
#pragma once

#include <string>
#include <string_view>

#include "common/record_fields.h"
#include "common/record_file.h"
#include "common/session.h"

namespace suite {

constexpr size_t kParameterRecordLength = 128;
extern const char* const kAuditParameterFile;  // PARAME.QUE
extern const char* const kGroupParameterFile;  // PARAMT.QUE

// The records the initialisers write.
Record DefaultAuditRecord();   // "1111", two blanks, 122 "0"
Record DefaultGroupRecord1();  // "1", 127 "0"
Record DefaultGroupRecord2();  // 40 blanks, "Servidor  ", 78 blanks

// What TALSEN takes out of PARAME.QUE record 1.
struct AuditParameters {
  Record record;                    // the whole record, kept for the run
  bool print_sales = false;         // position 1 is "1"
  bool print_consumption = false;   // position 2
  bool whole_and_loose = false;     // position 3
  bool copy_queue = false;          // position 4
  int selection = 0;                // value of positions 5-6; 0: all items
  std::string selection_text;       // positions 5-6 as stored
};
AuditParameters ParseAuditParameters(const Record& record);

// What TALSEN2 to TALSEN6 take out of PARAMT.QUE records 1 and 2.
struct GroupParameters {
  bool copy_queue = false;     // record 1 position 1 is "1"
  std::string company;         // record 2 positions 1-40, trailing blanks removed
  std::string server;          // positions 41-50, trailing blanks removed
  std::string plu_prefix;      // positions 51-55 as stored
  int prefix_length = 0;       // leading digits of the prefix
};
GroupParameters ParseGroupParameters(const Record& record1, const Record& record2);

// True when the prefix selects the PLU: no prefix, or the PLU's first
// prefix-length characters equal the prefix's.
bool PrefixSelects(const GroupParameters& p, std::string_view plu_code);

// Number of leading digit characters of a field.
int LeadingDigits(const std::string& field);

// A record of a parameter file: bytes that a missing or short file does not
// hold read as blanks, so that its text fields print as blanks and no flag
// reads as "1".
Record ReadParameterRecord(RecordFile& file, int64_t number);

AuditParameters ReadAuditParameters(Session& s, int location = 0);
GroupParameters ReadGroupParameters(Session& s, int location = 0);

}  // namespace suite
