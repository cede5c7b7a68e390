/*
 * Builds the data files of an installation, and a queue of sales, byte by byte for tests. Records
 * start as blanks and fields are put at positions counted from 1, while direct indexing counts
 * from 0. The builder methods return the builder, so calls chain; the inventory gathers numbered
 * records in memory until Write lays them out. Dimensions must come before the items, because a
 * record's number is worked out when it is added.
 */
#include "tests/support/installation.h"

#include <cstring>
#include <fstream>
#include <map>

namespace suite::testing {
namespace {

// Little-endian helpers of their own, so that the fixtures do not lean on
// the code they test.
void PutBytes(std::string& r, size_t position, const void* data, size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(data);
  // Position 36 lands at r[35], and the record must already be long enough. The bytes are copied
  // as they lie in memory, so the fields come out little-endian on a little-endian host.
  for (size_t i = 0; i < n; ++i) r[position - 1 + i] = static_cast<char>(b[i]);
}
void PutTextField(std::string& r, size_t position, size_t width, const std::string& text) {
  // Cut or padded to exactly the width, so the record keeps its length and no neighbouring field
  // shifts.
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  r.replace(position - 1, width, f);
}
void PutFloatField(std::string& r, size_t position, float v) { PutBytes(r, position, &v, 4); }
void PutDoubleField(std::string& r, size_t position, double v) { PutBytes(r, position, &v, 8); }

void PutLines(std::string& r, size_t first, size_t count, const std::vector<RecipeLine>& lines) {
  for (size_t k = 0; k < count; ++k) {
    // A line is 11 bytes, a code of 7 and a float of 4: from 205, the third line starts at 227.
    // Lines past the end of the list get a blank code and keep the record's blanks as their
    // quantity; lines past count are dropped.
    size_t at = first + 11 * k;
    if (k < lines.size()) {
      PutTextField(r, at, 7, lines[k].code);
      PutFloatField(r, at + 7, lines[k].quantity);
    } else {
      PutTextField(r, at, 7, "");
    }
  }
}

int Digits(const std::string& code, size_t from, size_t n) { return std::stoi(code.substr(from, n)); }

// The bytes of a file holding the placed records; in the files with a
// status byte, records that were never filled are marked not in use.
std::string FileBytes(const std::vector<std::pair<int64_t, std::string>>& placed, size_t length,
                      bool status_byte = true) {
  // The highest number sets the file's length: records 1 and 3 of 270 bytes make 810. Record 2
  // then stays blank, with 0xFF at byte 277 if there is a status byte. No records give an empty
  // file.
  int64_t last = 0;
  for (auto& p : placed) last = std::max(last, p.first);
  std::string bytes(static_cast<size_t>(last) * length, ' ');
  for (int64_t n = 1; status_byte && n <= last; ++n) bytes[static_cast<size_t>(n - 1) * length + 7] = '\xFF';
  // Comes after the marking, so that a placed record brings its own status byte. Each must be
  // exactly length bytes, or those after it would shift; of two with the same number the later one
  // wins.
  for (auto& p : placed) bytes.replace(static_cast<size_t>(p.first - 1) * length, length, p.second);
  return bytes;
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The entries go in pairs, groups and then numbers in a group, so each pair here gives one group
// of 50.
InventoryBuilder::InventoryBuilder() {
  d_ = {1, 50, 1, 50, 1, 50, 1, 50, 1, 50, 1, 50};
}

InventoryBuilder& InventoryBuilder::Dimensions(const std::array<int16_t, 12>& d) {
  d_ = d;
  return *this;
}

InventoryBuilder& InventoryBuilder::Company(const std::string& name) {
  company_ = name;
  return *this;
}

InventoryBuilder& InventoryBuilder::Allowance(bool on) {
  allowance_ = on;
  return *this;
}

// The first digit of the code is its kind, the next two the group and the last four the number.
// Kinds 1 to 3 share one numbering, one after another: with the default dimensions 1010007 is
// record 7, 2010007 is 57 and 3010007 is 107. The other kinds each start again at 1.
int64_t InventoryBuilder::NumberOf(const std::string& code) const {
  int group = Digits(code, 1, 2), number = Digits(code, 3, 4);
  auto d = [&](int i) { return int64_t{d_[static_cast<size_t>(i - 1)]}; };
  switch (code[0]) {
    case '1': return (group - 1) * d(2) + number;
    case '2': return d(1) * d(2) + (group - 1) * d(4) + number;
    case '3': return d(1) * d(2) + d(3) * d(4) + (group - 1) * d(6) + number;
    case '4': return (group - 1) * d(8) + number;
    case '5': return (group - 1) * d(12) + number;
    default: return (group - 1) * d(10) + number;
  }
}

InventoryBuilder& InventoryBuilder::Concept(const ConceptSpec& c) {
  std::string r(673, ' ');
  PutTextField(r, 1, 7, c.code);
  r[7] = c.live ? ' ' : '\xFF';
  PutTextField(r, 9, 192, c.description);
  // Three sections of ten 11-byte lines follow one another, 110 bytes apart, and end where the
  // allowances begin at 535.
  PutLines(r, 205, 10, c.sections[0]);
  PutLines(r, 315, 10, c.sections[1]);
  PutLines(r, 425, 10, c.sections[2]);
  // Allowances that were not given are written as 0.0, since blanks would read as some other
  // float.
  for (size_t k = 0; k < 10; ++k) PutFloatField(r, 535 + 4 * k, k < c.allowances.size() ? c.allowances[k] : 0.0f);
  std::string lcc(941, ' ');
  PutTextField(lcc, 1, 5, c.plu);
  return RawConcept(NumberOf(c.code), r, lcc);
}

// Adds to both lists under one number, which keeps a concept and its lcc record in step.
InventoryBuilder& InventoryBuilder::RawConcept(int64_t n, const std::string& record, const std::string& lcc) {
  concepts_.push_back({n, record});
  lcc_.push_back({n, lcc});
  return *this;
}

InventoryBuilder& InventoryBuilder::Ingredient(const ItemSpec& i) {
  std::string r(123, ' ');
  PutTextField(r, 1, 7, i.code);
  r[7] = i.live ? ' ' : '\xFF';
  PutTextField(r, 9, 45, i.description);
  // Takes the last eight bytes of the record, 116 to 123.
  PutDoubleField(r, 116, i.loose_per_whole);
  int64_t n = NumberOf(i.code);
  ingredients_.push_back({n, r});
  std::string exi(2941, ' ');
  std::string flags = i.selections;
  // Flags left out count as '0', so a short string such as "1" sets the first of the 20 alone.
  flags.resize(20, '0');
  PutTextField(exi, 2876, 20, flags);
  exi_.push_back({n, exi});
  return *this;
}

static std::string RecipeRecord(const ItemSpec& r) {
  std::string rec(270, ' ');
  PutTextField(rec, 1, 7, r.code);
  rec[7] = r.live ? ' ' : '\xFF';
  PutTextField(rec, 9, 38, r.description);
  // Twenty lines of 11 bytes from 51 fill the record exactly to byte 270.
  PutLines(rec, 51, 20, r.lines);
  return rec;
}

InventoryBuilder& InventoryBuilder::BaseRecipe(const ItemSpec& r) {
  base_.push_back({NumberOf(r.code), RecipeRecord(r)});
  return *this;
}

InventoryBuilder& InventoryBuilder::CompoundRecipe(const ItemSpec& r) {
  compound_.push_back({NumberOf(r.code), RecipeRecord(r)});
  return *this;
}

InventoryBuilder& InventoryBuilder::SelectionName(int k, const std::string& name) {
  std::string r(114, ' ');
  PutTextField(r, 2, 15, name);
  // Name 1 goes to record 11; the first ten records are left blank.
  sub_.push_back({k + 10, r});
  return *this;
}

// Writes all the files into folder, which must exist, replacing any of the same names. Kinds with
// no items still get a file, an empty one.
void InventoryBuilder::Write(const std::string& folder) const {
  const InstallationNames& n = names_;
  std::string kalder;
  // The order is part of the format: six names of 12 bytes each, found by place alone.
  for (const std::string* name : {&n.ingredients, &n.base_recipes, &n.concepts, &n.auxiliary,
                                  &n.control, &n.compound_recipes}) {
    std::string padded = *name;
    padded.resize(12, ' ');
    kalder += padded;
  }
  WriteFile(folder + "/KALDER.PRU", kalder);
  std::string control(512, ' ');
  PutTextField(control, 1, 35, company_);
  // Twelve two-byte numbers fill positions 36 to 59.
  for (size_t i = 0; i < 12; ++i) PutBytes(control, 36 + 2 * i, &d_[i], 2);
  control[284] = allowance_ ? '1' : '0';
  WriteFile(folder + "/" + n.control, control);
  auto as_pairs = [](const std::vector<Placed>& v) {
    std::vector<std::pair<int64_t, std::string>> out;
    for (const Placed& p : v) out.emplace_back(p.number, p.record);
    return out;
  };
  WriteFile(folder + "/" + n.concepts, FileBytes(as_pairs(concepts_), 673));
  // Characters 3 to 5 of the name are replaced and the rest kept: ABCDEFGH.XYZ gives ABLCCFGH.XYZ.
  // The two names below also change the extension, giving ABEXIFGH.ALM.
  std::string lcc_name = n.concepts.substr(0, 2) + "LCC" + n.concepts.substr(5);
  WriteFile(folder + "/" + lcc_name, FileBytes(as_pairs(lcc_), 941, false));
  WriteFile(folder + "/" + n.ingredients, FileBytes(as_pairs(ingredients_), 123));
  std::string exi_name = n.ingredients.substr(0, 2) + "EXI" + n.ingredients.substr(5, 3) + ".ALM";
  std::string sub_name = n.ingredients.substr(0, 2) + "SUB" + n.ingredients.substr(5, 3) + ".ALM";
  WriteFile(folder + "/" + exi_name, FileBytes(as_pairs(exi_), 2941, false));
  WriteFile(folder + "/" + sub_name, FileBytes(as_pairs(sub_), 114, false));
  WriteFile(folder + "/" + n.base_recipes, FileBytes(as_pairs(base_), 270));
  WriteFile(folder + "/" + n.compound_recipes, FileBytes(as_pairs(compound_), 270));
  WriteFile(folder + "/" + n.auxiliary, std::string(68, ' '));
}

// The queue starts with one blank 128-byte record, the header; the others are appended after it.
QueueBuilder::QueueBuilder() : bytes_(128, ' ') {}

QueueBuilder& QueueBuilder::HeaderDate(const std::string& mmddyy) {
  PutTextField(bytes_, 41, 6, mmddyy);
  return *this;
}

QueueBuilder& QueueBuilder::DateRecord(const std::string& mmddyy) {
  std::string r(128, ' ');
  r[8] = '0';
  PutTextField(r, 10, 6, mmddyy);
  bytes_ += r;
  return *this;
}

// The single characters use indexes from 0, the text fields positions from 1: type at r[8] is
// position 9. Text too long for its field is cut, so the two cards at 91 and 95 cannot run into
// each other.
std::string SaleRecord(const SaleSpec& sale) {
  std::string r(128, ' ');
  r[8] = sale.type;
  r[28] = sale.quantity;
  r[29] = sale.mark;
  PutTextField(r, 31, 5, sale.plu);
  PutTextField(r, 37, 8, sale.item_text);
  PutTextField(r, 61, 8, sale.decimal);
  PutTextField(r, 70, 8, sale.amount);
  PutTextField(r, 17, 2, sale.terminal);
  PutTextField(r, 91, 4, sale.card);
  PutTextField(r, 95, 4, sale.second_card);
  r[110] = sale.location;
  return r;
}

QueueBuilder& QueueBuilder::Sale(const SaleSpec& sale) {
  bytes_ += SaleRecord(sale);
  return *this;
}

QueueBuilder& QueueBuilder::Record(char type) {
  std::string r(128, ' ');
  r[8] = type;
  bytes_ += r;
  return *this;
}

// Adds records of type '2' until count() reaches n; a queue already that long is left as it is.
QueueBuilder& QueueBuilder::FillTo(int64_t n) {
  while (count() < n) Record('2');
  return *this;
}

}  // namespace suite::testing
