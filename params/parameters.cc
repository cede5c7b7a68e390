/*
 * Builds the default parameter records, turns stored records into settings and matches PLU codes
 * against the group prefix. The read functions open a file, fetch its records with blanks for
 * absent bytes and pass them to parsers that touch no file themselves.
 */
#include "params/parameters.h"

#include <cmath>

#include "common/record_file.h"
#include "common/text_value.h"

namespace suite {

const char* const kAuditParameterFile = "PARAME.QUE";
const char* const kGroupParameterFile = "PARAMT.QUE";

Record DefaultAuditRecord() { return "1111  " + std::string(122, '0'); }

// Must be exactly 128 bytes: record 2 is appended straight after it when the defaults are written,
// and another length would shift every field of record 2.
Record DefaultGroupRecord1() { return "1" + std::string(127, '0'); }

Record DefaultGroupRecord2() {
  Record r(kParameterRecordLength, ' ');
  PutText(r, 41, 10, "Servidor");
  return r;
}

AuditParameters ParseAuditParameters(const Record& record) {
  AuditParameters p;
  p.record = record;
  // Padding comes first because the flag tests index bytes 0 to 3, which a shorter record may not
  // have.
  p.record.resize(kParameterRecordLength, ' ');
  p.print_sales = p.record[0] == '1';
  p.print_consumption = p.record[1] == '1';
  p.whole_and_loose = p.record[2] == '1';
  p.copy_queue = p.record[3] == '1';
  // Field positions count from 1, so position 5 is byte 4.
  p.selection_text = GetText(p.record, 5, 2);
  p.selection = static_cast<int>(std::trunc(TextValue(p.selection_text)));
  return p;
}

int LeadingDigits(const std::string& field) {
  int n = 0;
  while (n < static_cast<int>(field.size()) && field[static_cast<size_t>(n)] >= '0' &&
         field[static_cast<size_t>(n)] <= '9')
    ++n;
  return n;
}

GroupParameters ParseGroupParameters(const Record& record1, const Record& record2) {
  GroupParameters p;
  Record r2 = record2;
  r2.resize(kParameterRecordLength, ' ');
  // Record 1 is not padded, hence the test for empty; an empty record means no queue copy.
  p.copy_queue = !record1.empty() && record1[0] == '1';
  p.company = GetName(r2, 1, 40);
  p.server = GetName(r2, 41, 10);
  p.plu_prefix = GetText(r2, 51, 5);
  p.prefix_length = LeadingDigits(p.plu_prefix);
  return p;
}

bool PrefixSelects(const GroupParameters& p, std::string_view plu_code) {
  size_t n = static_cast<size_t>(p.prefix_length);
  // With prefix "12 34" the length is 2, so "12999" is selected. A PLU shorter than the prefix
  // length compares unequal.
  return n == 0 || plu_code.substr(0, n).compare(std::string_view(p.plu_prefix).substr(0, n)) == 0;
}

Record ReadParameterRecord(RecordFile& file, int64_t number) { return file.Read(number, ' '); }

// The parameter files are read under a shared lock: an editor saving one
// holds it alone.
AuditParameters ReadAuditParameters(Session& s, int location) {
  RecordFile file(s, kAuditParameterFile, kParameterRecordLength, OpenMode::kReadWrite, location,
                  Caching::kDirect, FileLock::kShared);
  return ParseAuditParameters(ReadParameterRecord(file, 1));
}

GroupParameters ReadGroupParameters(Session& s, int location) {
  RecordFile file(s, kGroupParameterFile, kParameterRecordLength, OpenMode::kReadWrite, location,
                  Caching::kDirect, FileLock::kShared);
  Record r1 = ReadParameterRecord(file, 1);
  Record r2 = ReadParameterRecord(file, 2);
  return ParseGroupParameters(r1, r2);
}

}  // namespace suite
