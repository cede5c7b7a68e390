// Writes a large installation into a folder, for measuring the report
// programs: the inventory files (concepts with their PLUs and recipes of one
// to three levels, ingredients, base and compound recipes), the PLU list
// ASC-B, both parameter files and a working queue VENTAS.QUE of the given
// number of sales. The same arguments always give the same bytes.
//
//   make_installation FOLDER [--sales N] [--plus N] [--concepts N]
//                     [--ingredients N] [--depth 1|2|3] [--cards N]
//                     [--unknown PER-MILLE]
//
// --cards is the number of card codes the sales are paid with (11 unless
// given); --unknown the share, in thousandths, of sales of a PLU that is on
// no concept and not in the PLU list (1000: every sale).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/installation.h"

namespace {

using suite::testing::ConceptSpec;
using suite::testing::InventoryBuilder;
using suite::testing::ItemSpec;
using suite::testing::RecipeLine;
using suite::testing::SaleSpec;

struct Size {
  long long sales = 1000000;
  long long plus = 5000;
  long long concepts = 32767;
  long long ingredients = 30000;
  int depth = 3;
  long long cards = 11;
  long long unknown_per_mille = 0;
};

// A small generator of its own, so that the bytes never depend on the
// standard library's.
class Random {
 public:
  unsigned Next(unsigned n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<unsigned>(state_ % n);
  }

 private:
  unsigned long long state_ = 20261222;
};

// Groups and records per group of a block of n items: item codes hold the
// group in two digits and the number in four, so a group has at most 9999
// records and a block at most 99 groups; groups x per group must be n.
bool SplitBlock(long long n, int* groups, int* per_group) {
  for (int g = 1; g <= 99; ++g) {
    if (n % g == 0 && n / g <= 9999) {
      *groups = g;
      *per_group = static_cast<int>(n / g);
      return true;
    }
  }
  return false;
}

std::string ItemCode(char type, int groups_per, long long index) {
  // index counts from 0 inside the block.
  char code[16];
  std::snprintf(code, sizeof code, "%c%02d%04d", type, static_cast<int>(index / groups_per + 1) % 100,
                static_cast<int>(index % groups_per + 1) % 10000);
  return code;
}

// The k-th PLU code (from 0) that the group programs accept: five digits,
// 10000 or more, first digit not 9, second and third not 0; ascending.
std::string PluCode(long long k) {
  int low = static_cast<int>(k % 100), third = static_cast<int>(k / 100 % 9) + 1,
      second = static_cast<int>(k / 900 % 9) + 1, first = static_cast<int>(k / 8100 % 8) + 1;
  char code[16];
  std::snprintf(code, sizeof code, "%d%d%d%02d", first, second, third, low);
  return code;
}
constexpr long long kPluCodes = 8 * 9 * 9 * 100;

// D1 to D12 of the dimension table.
struct Blocks {
  int d[12];
};

void Usage() {
  std::fprintf(stderr,
               "usage: make_installation FOLDER [--sales N] [--plus N] [--concepts N]\n"
               "                         [--ingredients N] [--depth 1|2|3] [--cards N]\n"
               "                         [--unknown PER-MILLE]\n");
  std::exit(2);
}

Size ParseArguments(int argc, char** argv, std::string* folder) {
  Size size;
  if (argc < 2) Usage();
  *folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (i + 1 >= argc) Usage();
    std::string name = argv[i];
    long long value = std::atoll(argv[++i]);
    if (value < (name == "--unknown" ? 0 : 1)) Usage();
    if (name == "--sales") size.sales = value;
    else if (name == "--plus") size.plus = value;
    else if (name == "--concepts") size.concepts = value;
    else if (name == "--ingredients") size.ingredients = value;
    else if (name == "--depth") size.depth = static_cast<int>(value);
    else if (name == "--cards") size.cards = value;
    else if (name == "--unknown") size.unknown_per_mille = value;
    else Usage();
  }
  if (size.depth < 1 || size.depth > 3 || size.plus > kPluCodes || size.concepts > 32767 ||
      size.ingredients < 3 || size.cards > 999 || size.unknown_per_mille > 1000 ||
      (size.unknown_per_mille > 0 && size.plus >= kPluCodes))
    Usage();
  return size;
}

struct Inventory {
  Blocks blocks{};
  std::vector<std::string> ingredients, base, compound;
};

Inventory PlanInventory(const Size& size) {
  Inventory inv;
  int* d = inv.blocks.d;
  long long third = size.ingredients / 3;
  long long counts[3] = {size.ingredients - 2 * third, third, third};
  for (int t = 0; t < 3; ++t) {
    if (!SplitBlock(counts[t], &d[2 * t], &d[2 * t + 1])) {
      std::fprintf(stderr, "make_installation: %lld ingredients of a type do not split into groups\n",
                   counts[t]);
      std::exit(2);
    }
    for (long long i = 0; i < counts[t]; ++i)
      inv.ingredients.push_back(ItemCode(static_cast<char>('1' + t), d[2 * t + 1], i));
  }
  long long base = std::min(9999LL, std::max(1LL, size.ingredients / 10));
  long long compound = std::min(9999LL, std::max(1LL, size.ingredients / 30));
  d[6] = 1, d[7] = static_cast<int>(base);
  d[10] = 1, d[11] = static_cast<int>(compound);
  if (!SplitBlock(size.concepts, &d[8], &d[9])) {
    std::fprintf(stderr, "make_installation: %lld concepts do not split into groups\n", size.concepts);
    std::exit(2);
  }
  for (long long i = 0; i < base; ++i) inv.base.push_back(ItemCode('4', d[7], i));
  for (long long i = 0; i < compound; ++i) inv.compound.push_back(ItemCode('5', d[11], i));
  return inv;
}

const std::string& Pick(const std::vector<std::string>& v, Random& r) { return v[r.Next(static_cast<unsigned>(v.size()))]; }

void WriteInventory(const std::string& folder, const Size& size, const Inventory& inv) {
  InventoryBuilder b;
  std::array<int16_t, 12> d{};
  for (int i = 0; i < 12; ++i) d[static_cast<size_t>(i)] = static_cast<int16_t>(inv.blocks.d[i]);
  b.Dimensions(d);
  b.Company("RESTAURANTE DE PRUEBA DE CARGA");
  b.Allowance(true);
  Random r;
  for (size_t i = 0; i < inv.ingredients.size(); ++i) {
    ItemSpec item{inv.ingredients[i], "INSUMO " + inv.ingredients[i], true, i % 3 == 0 ? 1000.0 : 24.0};
    b.Ingredient(item);
  }
  for (const std::string& code : inv.base) {
    ItemSpec recipe{code, "RECETA " + code};
    for (int k = 0; k < 5; ++k) recipe.lines.push_back({Pick(inv.ingredients, r), 5.0f + static_cast<float>(r.Next(200)) / 4});
    b.BaseRecipe(recipe);
  }
  for (const std::string& code : inv.compound) {
    ItemSpec recipe{code, "COMPUESTA " + code};
    recipe.lines = {{Pick(inv.base, r), 1.0f}, {Pick(inv.base, r), 0.5f}, {Pick(inv.ingredients, r), 2.0f}};
    b.CompoundRecipe(recipe);
  }
  // Concept n sells as the n-th PLU of the list; concepts beyond the list
  // have no PLU, as dishes that are only prepared.
  const int per_group = inv.blocks.d[9];
  for (long long n = 0; n < size.concepts; ++n) {
    ConceptSpec c;
    c.code = ItemCode('6', per_group, n);
    c.description = "PLATILLO " + c.code;
    c.plu = n < size.plus ? PluCode(n) : "     ";
    std::vector<RecipeLine> kitchen;
    if (size.depth >= 3) kitchen.push_back({Pick(inv.compound, r), 1.0f});
    if (size.depth >= 2) kitchen.push_back({Pick(inv.base, r), 0.25f});
    while (kitchen.size() < 4) kitchen.push_back({Pick(inv.ingredients, r), 1.0f + static_cast<float>(r.Next(300))});
    c.sections = {kitchen, {{Pick(inv.ingredients, r), 2.0f}}, {{Pick(inv.ingredients, r), 1.0f}}};
    c.allowances = {0, 5, 10, 2.5f};
    b.Concept(c);
  }
  b.Write(folder);
}

// The PLU list as PLUPRU.BAT leaves it: 28 items an entry, item 2 the
// code and item 3 the name after one character of their own.
void WritePluList(const std::string& folder, const Size& size) {
  std::string text;
  for (long long k = 0; k < size.plus; ++k) {
    std::string code = PluCode(k);
    text += "1,\"P" + code + "\",\"NPLATILLO " + code + "\"";
    for (int i = 4; i <= 28; ++i) text += ",0";
    text += "\r\n";
  }
  suite::testing::WriteFile(folder + "/ASC-B", text);
  // The list is in place already; the batch file has nothing to do.
  suite::testing::WriteFile(folder + "/PLUPRU.BAT", "");
}

void WriteParameters(const std::string& folder) {
  // Both TALSEN reports, whole and loose units, no queue copy, all items.
  suite::testing::WriteFile(folder + "/PARAME.QUE", "1110  " + std::string(122, '0'));
  std::string company = "RESTAURANTE DE PRUEBA DE CARGA";
  company.resize(40, ' ');
  std::string group = std::string(128, '0') + company + "Servidor  " + std::string(78, ' ');
  suite::testing::WriteFile(folder + "/PARAMT.QUE", group);
}

// The k-th card code (from 0): the eleven of a small restaurant, then
// numbered ones.
std::string CardCode(unsigned k) {
  static const char* const kCards[] = {"VISA", "AMEX", "MC  ", "EFEC", "VALE", "CORT",
                                       "DEBI", "CRED", "BONO", "CUPO", "PROM"};
  if (k < 11) return kCards[k];
  char code[16];
  std::snprintf(code, sizeof code, "C%03u", k + 1);
  return code;
}

// The day's queue, written as it is made: a header, a date record, the
// sales with a few records of other types among them.
void WriteQueue(const std::string& folder, const Size& size) {
  std::ofstream out(folder + "/VENTAS.QUE", std::ios::binary | std::ios::trunc);
  std::string header(128, ' ');
  header.replace(40, 6, "122226");
  std::string date(128, ' ');
  date[8] = '0';
  date.replace(9, 6, "122226");
  std::string buffer = header + date;
  Random r;
  for (long long i = 0; i < size.sales; ++i) {
    SaleSpec s;
    unsigned roll = r.Next(1000);
    s.plu = roll == 0 ? "07777" : roll == 1 ? "90001" : PluCode(r.Next(static_cast<unsigned>(size.plus)));
    // A PLU beyond the list: no concept has it, nor has ASC-B.
    if (size.unknown_per_mille > 0 && r.Next(1000) < size.unknown_per_mille)
      s.plu = PluCode(size.plus + r.Next(static_cast<unsigned>(kPluCodes - size.plus)));
    s.mark = roll == 2 ? 'V' : ' ';
    s.quantity = static_cast<char>('1' + r.Next(3));
    if (roll >= 900) s.decimal = "00001.50";
    if (roll == 3) s.decimal = "-0001.00";
    const auto cards = static_cast<unsigned>(size.cards);
    s.card = roll >= 980 ? "    " : CardCode(r.Next(roll < 500 ? std::min(4u, cards) : cards));
    s.second_card = CardCode(r.Next(cards));
    s.item_text = "PLATILLO";
    char field[16];
    std::snprintf(field, sizeof field, "%02u", 1 + r.Next(12));
    s.terminal = field;
    s.location = static_cast<char>('A' + r.Next(4));
    std::snprintf(field, sizeof field, "%08.2f", (s.quantity - '0') * (35.0 + r.Next(6000) / 100.0));
    s.amount = field;
    buffer += suite::testing::SaleRecord(s);
    // Subtotals and other records are skipped by the scan.
    if (r.Next(50) == 0) buffer += std::string(8, ' ') + (r.Next(2) ? '2' : '3') + std::string(119, ' ');
    if (buffer.size() >= (1 << 20)) {
      out << buffer;
      buffer.clear();
    }
  }
  out << buffer;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + folder + "/VENTAS.QUE");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  Size size = ParseArguments(argc, argv, &folder);
  Inventory inv = PlanInventory(size);
  try {
    WriteInventory(folder, size, inv);
    WritePluList(folder, size);
    WriteParameters(folder);
    WriteQueue(folder, size);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "make_installation: %s\n", e.what());
    return 1;
  }
  return 0;
}
