/*
 * Makes a sample restaurant out of literal tables and writes it into one folder. WriteSample
 * drives the work: the tables fill one InventoryBuilder, which writes the inventory, while
 * DayOfSales, PluExport and the two layout functions supply the rest. Codes tie the tables
 * together: a recipe line names an ingredient or another recipe, a dish names its parts in the
 * same way, and sales and the PLU export name dishes by PLU. No code here checks these links, so a
 * changed code must be changed wherever it is used. The sales are drawn from a fixed seed and
 * repeat from run to run.
 */
#include "tests/support/sample.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/installation.h"

namespace {

using suite::testing::ConceptSpec;
using suite::testing::InventoryBuilder;
using suite::testing::ItemSpec;
using suite::testing::QueueBuilder;
using suite::testing::RecipeLine;
using suite::testing::SaleSpec;

// The last string of an entry holds twenty flags, one for each selection, counted from the left.
// CARNE DE RES with "1100..." is in selections 1 and 2, named COCINA and CARNES below. TORTILLA DE
// MAIZ also sets flag 20, which gets no name here.
void AddIngredients(InventoryBuilder& b) {
  // Type 1: kitchen goods; type 2: drinks; type 3: disposables.
  // W is how many recipe units make one whole unit (grams per kilo...).
  const ItemSpec items[] = {
      {"1010001", "TORTILLA DE MAIZ", true, 1, "10000000000000000001"},
      {"1010002", "CARNE DE RES (KG)", true, 1000, "11000000000000000000"},
      {"1010003", "QUESO CHIHUAHUA (KG)", true, 1000, "11000000000000000000"},
      {"1010004", "CEBOLLA BLANCA (KG)", true, 1000, "10100000000000000000"},
      {"1010005", "CILANTRO (MANOJO)", true, 500, "10100000000000000000"},
      {"1010006", "PAPA BLANCA (KG)", true, 1000, "10100000000000000000"},
      {"1010007", "ACEITE VEGETAL (LT)", true, 1000, "10010000000000000000"},
      {"1010008", "SAL DE MAR (KG)", true, 1000, "10010000000000000000"},
      {"1020001", "PECHUGA DE POLLO (KG)", true, 1000, "11000000000000000000"},
      {"1020002", "ARROZ SUPER EXTRA (KG)", true, 1000, "10010000000000000000"},
      {"1020003", "FRIJOL NEGRO (KG)", true, 1000, "10010000000000000000"},
      {"1020004", "CHILE SERRANO (KG)", true, 1000, "10100000000000000000"},
      {"1020005", "TOMATE VERDE (KG)", true, 1000, "10100000000000000000"},
      {"1020006", "CREMA (LT)", true, 1000, "11000000000000000000"},
      {"2010001", "REFRESCO DE COLA 355 ML", true, 24, "00001000000000000000"},
      {"2010002", "AGUA MINERAL 355 ML", true, 24, "00001000000000000000"},
      {"2010003", "CERVEZA CLARA 355 ML", true, 24, "00001000000000000000"},
      {"2010004", "CAFE EN GRANO (KG)", true, 1000, "00001000000000000000"},
      {"2010005", "LECHE ENTERA (LT)", true, 1000, "00001000000000000000"},
      {"3010001", "VASO DESECHABLE", true, 50, "00000100000000000000"},
      {"3010002", "SERVILLETA", true, 500, "00000100000000000000"},
      {"3010003", "PLATO DESECHABLE", true, 25, "00000100000000000000"},
      {"3010004", "POPOTE", true, 0, "00000100000000000000"},  // W of 0 counts as 1
  };
  for (const ItemSpec& i : items) b.Ingredient(i);
  int k = 0;
  // k is raised before use, so COCINA is 1 and DESECHABLES 6. The order has to match the flag
  // positions above: drinks set the fifth flag and so need BEBIDAS in fifth place.
  for (const char* n : {"COCINA", "CARNES", "VERDURAS", "ABARROTES", "BEBIDAS", "DESECHABLES"})
    b.SelectionName(++k, n);
}

// Amounts count recipe units, not whole units: with a W of 1000, the 180 of potato in PAPAS FRITAS
// is 0.18 kg.
void AddRecipes(InventoryBuilder& b) {
  b.BaseRecipe({"4010001", "SALSA VERDE", true, 1, "", {{"1020005", 60}, {"1020004", 10},
                                                       {"1010004", 20}, {"1010005", 15},
                                                       {"1010008", 2}}});
  b.BaseRecipe({"4010002", "ARROZ ROJO", true, 1, "", {{"1020002", 80}, {"1010007", 10},
                                                      {"1010008", 2}}});
  b.BaseRecipe({"4010003", "FRIJOLES REFRITOS", true, 1, "", {{"1020003", 90}, {"1010007", 15}}});
  b.BaseRecipe({"4010004", "PAPAS FRITAS", true, 1, "", {{"1010006", 180}, {"1010007", 30},
                                                        {"1010008", 3}}});
  // A compound recipe names base recipes ("4") and ingredients.
  b.CompoundRecipe({"5010001", "GUARNICION MEXICANA", true, 1, "",
                    {{"4010002", 1}, {"4010003", 1}, {"3010002", 1}}});
  b.CompoundRecipe({"5010002", "BASE PARA TACOS", true, 1, "", {{"1010001", 3}, {"4010001", 0.5f}}});
}

// Turns each row of the dish table into a ConceptSpec. Some rows are the only example of their
// case, such as 6020004 with a blank PLU and 6020005 as a concept not in use, so removing one can
// take a case out of the sample.
void AddConcepts(InventoryBuilder& b) {
  // The allowances stand last so that a row may leave them out and get an empty list. That is not
  // the same as {0, 5}, whose first entry is an explicit zero.
  struct Dish {
    const char* code;
    const char* name;
    const char* plu;
    std::vector<RecipeLine> kitchen, extras, service;
    std::vector<float> allowances;
  };
  const Dish dishes[] = {
      {"6010001", "TACOS DE BISTEC (3)", "11101", {{"5010002", 1}, {"1010002", 120}}, {}, {{"3010002", 2}}, {0, 5}},
      {"6010002", "TACOS DE POLLO (3)", "11102", {{"5010002", 1}, {"1020001", 110}}, {}, {{"3010002", 2}}, {0, 5}},
      {"6010003", "QUESADILLA SENCILLA", "11103", {{"1010001", 1}, {"1010003", 40}}, {}, {{"3010002", 1}}, {0, 10}},
      {"6010004", "QUESADILLA CON CARNE", "11104", {{"1010001", 1}, {"1010003", 40}, {"1010002", 60}}, {}, {{"3010002", 1}}, {0, 10, 5}},
      {"6010005", "ENCHILADAS VERDES", "11105", {{"1010001", 3}, {"1020001", 90}, {"4010001", 1}, {"1020006", 30}}, {{"5010001", 1}}, {{"3010003", 1}}, {0, 5, 10, 0}},
      {"6010006", "ARROZ CON FRIJOLES", "11106", {{"5010001", 1}}, {}, {{"3010003", 1}}},
      {"6010007", "PAPAS A LA FRANCESA", "11107", {{"4010004", 1}}, {}, {{"3010003", 1}, {"3010002", 1}}, {8}},
      {"6010008", "ORDEN DE GUACAMOLE", "11108", {{"1010004", 30}, {"1010005", 10}, {"1020004", 5}}, {}, {{"3010003", 1}}},
      {"6010009", "CALDO DE POLLO", "11109", {{"1020001", 150}, {"1010006", 80}, {"4010002", 0.5f}}, {}, {{"3010002", 1}}, {5, 0, 0}},
      {"6010010", "BISTEC A LA MEXICANA", "11110", {{"1010002", 200}, {"1020005", 40}, {"1010004", 30}}, {{"5010001", 1}, {"1010001", 4}}, {{"3010002", 2}}, {3}},
      {"6010011", "REFRESCO DE COLA", "22201", {{"2010001", 1}}, {}, {{"3010001", 1}, {"3010004", 1}}},
      {"6010012", "AGUA MINERAL", "22202", {{"2010002", 1}}, {}, {{"3010001", 1}}},
      {"6010013", "CERVEZA CLARA", "22203", {{"2010003", 1}}, {}, {}},
      {"6010014", "CAFE AMERICANO", "22204", {{"2010004", 12}}, {}, {{"3010001", 1}}},
      {"6010015", "CAFE CON LECHE", "22205", {{"2010004", 12}, {"2010005", 120}}, {}, {{"3010001", 1}}, {0, 2}},
      {"6010016", "LIMONADA", "22206", {{"2010002", 1}}, {}, {{"3010001", 1}, {"3010004", 1}}},
      {"6010017", "COMBO TACOS Y REFRESCO", "33301", {{"5010002", 1}, {"1010002", 120}}, {{"2010001", 1}}, {{"3010001", 1}, {"3010002", 2}}, {0, 5}},
      {"6010018", "COMBO ENCHILADAS", "33302", {{"1010001", 3}, {"1020001", 90}, {"4010001", 1}}, {{"5010001", 1}, {"2010002", 1}}, {{"3010003", 1}}, {0, 5, 10}},
      {"6010019", "SOPA DE TORTILLA", "11111", {{"1010001", 2}, {"1020005", 50}, {"1020006", 20}}, {}, {{"3010002", 1}}},
      {"6010020", "FLAUTAS DE POLLO", "11112", {{"1010001", 4}, {"1020001", 80}, {"1010007", 40}, {"1020006", 20}}, {}, {{"3010003", 1}}, {0, 0, 10}},
      {"6010021", "CHILAQUILES VERDES", "11113", {{"1010001", 4}, {"4010001", 1.5f}, {"1020006", 30}, {"1010003", 20}}, {}, {{"3010003", 1}}},
      {"6010022", "MOLLETES", "11114", {{"4010003", 1}, {"1010003", 50}}, {}, {{"3010003", 1}}},
      {"6010023", "HUEVOS RANCHEROS", "11115", {{"1010001", 2}, {"4010001", 1}}, {{"5010001", 1}}, {{"3010003", 1}}},
      {"6010024", "PAY DE QUESO", "44401", {{"1010003", 60}, {"2010005", 50}}, {}, {{"3010003", 1}, {"3010002", 1}}},
      {"6010025", "FLAN NAPOLITANO", "44402", {{"2010005", 90}}, {}, {{"3010003", 1}}},
      {"6020001", "CAFE DE OLLA", "22207", {{"2010004", 15}}, {}, {{"3010001", 1}}},
      {"6020002", "TE DE MANZANILLA", "22208", {}, {}, {{"3010001", 1}}},  // no recipe lines
      {"6020003", "TORTAS AHOGADAS", "11116", {{"1010002", 150}, {"4010001", 2}}, {}, {{"3010003", 1}}},
      {"6020004", "SERVICIO A DOMICILIO", "     ", {}, {}, {}},              // no PLU
      {"6020005", "PLATILLO RETIRADO", "11199", {{"1010002", 100}}, {}, {}},  // not in use below
  };
  for (const Dish& d : dishes) {
    ConceptSpec c{d.code, d.name, d.plu};
    // Compared as std::string because == on two char pointers would compare addresses. Only
    // 6020005 comes out false; its PLU 11199 is still sold once in DayOfSales.
    c.live = std::string(d.code) != "6020005";
    // The sections carry no names, so their position alone tells them apart: kitchen, extras,
    // service.
    c.sections = {d.kitchen, d.extras, d.service};
    c.allowances = d.allowances;
    b.Concept(c);
  }
}

// Builds 240 drawn sales, then seven fixed ones for special cases, then the closing records. The
// seed is local and starts afresh at each call, so two calls give the same sales.
QueueBuilder DayOfSales() {
  QueueBuilder q;
  q.HeaderDate("122226").DateRecord("122226");
  // These are the PLUs of the dish table without the blank one and 11199, 28 in all. next(28)
  // below must follow this count: a larger number would read past the end, a smaller one would
  // never sell the last entries.
  const char* plus[] = {"11101", "11102", "11103", "11104", "11105", "11106", "11107", "11108",
                        "11109", "11110", "22201", "22202", "22203", "22204", "22205", "22206",
                        "33301", "33302", "11111", "11112", "11113", "11114", "11115", "44401",
                        "44402", "22207", "22208", "11116"};
  const char* cards[] = {"VISA", "AMEX", "MC  ", "EFEC", "VALE", "CORT", "DEBI", "CRED", "BONO",
                         "CUPO", "PROM"};  // eleven cards: the last two share OTROS
  unsigned seed = 20261222;
  // A linear congruential generator whose unsigned product wraps round, which is well defined. It
  // takes the upper bits because the low bits of such a generator repeat after short periods. With
  // a 32-bit unsigned, the first draw gives 41251, and 41251 % 28 is 7, so the first sale is PLU
  // 11108.
  auto next = [&seed](unsigned n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
  const char* terminals[] = {"01", "02", "03", "05"};
  const char locations[] = {'A', 'B', 'T'};  // salon, barra, terraza
  // Each sale takes six draws, in the order PLU, quantity, card, terminal, location, price.
  // Adding, dropping or moving a draw changes the sales that follow, and any totals expected from
  // them.
  for (int i = 0; i < 240; ++i) {
    SaleSpec s;
    s.plu = plus[next(28)];
    s.quantity = static_cast<char>('1' + next(3));
    // The first 60 sales use just the first four cards; the other seven can turn up only from i =
    // 60 on. Both branches take one draw, which keeps the count of draws per sale constant.
    s.card = cards[i < 60 ? next(4) : next(11)];
    s.second_card = i % 3 == 0 ? "PUNT" : "    ";
    s.item_text = "PLATILLO";
    s.terminal = terminals[next(4)];
    s.location = locations[next(3)];
    char amount[16];
    // The quantity is a digit character, so '0' is taken off before multiplying; it must be set by
    // now. Prices run from 35 to 94, and the text is eight characters wide with leading zeros: 3
    // at 94 gives "00282.00".
    std::snprintf(amount, sizeof amount, "%08.2f", (s.quantity - '0') * (35.0 + next(60)));
    s.amount = amount;
    q.Sale(s);
    // This falls after sales 0, 40, 80, 120, 160 and 200, so six of these records stand among the
    // drawn sales.
    if (i % 40 == 0) q.Record('2');  // subtotals and other records are skipped
  }
  // The values follow the order of SaleSpec's fields, starting with PLU, quantity, card and
  // amount. Amounts written by hand keep the eight characters that the loop prints, blanks
  // included.
  q.Sale({"11101", '0', "VISA", "00001.50"});          // one and a half orders
  q.Sale({"11104", '1', "AMEX", "-0001.00"});          // a return
  q.Sale({"11103", '2', "    "});                      // a sale without a card: OTROS
  q.Sale({"11105", '1', "VISA", "        ", 'V'});     // voided: not counted
  q.Sale({"90001", '1', "VISA"});                      // PLU 9xxxx: not counted
  // 77777 is in neither the dish table nor the PLU export. 11199 below is missing from the export
  // too, but has a dish.
  q.Sale({"77777", '2', "MC  ", "        ", ' ', "DESCONOC"});  // no recipe
  q.Sale({"11199", '1', "EFEC", "        ", ' ', "RETIRADO"});  // concept not in use
  q.Record('3');
  q.Record(' ');  // the end of the day's data
  return q;
}

// 28 items an entry; item 2 holds the code and item 3 the name after one
// character of their own.
std::string PluExport() {
  // Lists the same 28 PLUs that DayOfSales draws from. The names are kept apart from the dish
  // names and may differ: 11108 is GUACAMOLE here and ORDEN DE GUACAMOLE there.
  const char* entries[][2] = {
      {"11101", "TACOS DE BISTEC"}, {"11102", "TACOS DE POLLO"}, {"11103", "QUESADILLA SENCILLA"},
      {"11104", "QUESADILLA CON CARNE"}, {"11105", "ENCHILADAS VERDES"}, {"11106", "ARROZ CON FRIJOLES"},
      {"11107", "PAPAS A LA FRANCESA"}, {"11108", "GUACAMOLE"}, {"11109", "CALDO DE POLLO"},
      {"11110", "BISTEC A LA MEXICANA"}, {"11111", "SOPA DE TORTILLA"}, {"11112", "FLAUTAS DE POLLO"},
      {"11113", "CHILAQUILES VERDES"}, {"11114", "MOLLETES"}, {"11115", "HUEVOS RANCHEROS"},
      {"11116", "TORTAS AHOGADAS"}, {"22201", "REFRESCO DE COLA"}, {"22202", "AGUA MINERAL"},
      {"22203", "CERVEZA CLARA"}, {"22204", "CAFE AMERICANO"}, {"22205", "CAFE CON LECHE"},
      {"22206", "LIMONADA"}, {"22207", "CAFE DE OLLA"}, {"22208", "TE DE MANZANILLA"},
      {"33301", "COMBO TACOS Y REFRESCO"}, {"33302", "COMBO ENCHILADAS"}, {"44401", "PAY DE QUESO"},
      {"44402", "FLAN NAPOLITANO"}};
  std::string text;
  for (auto& e : entries) {
    // The std::string starts the chain because two char pointers cannot be added. The first entry
    // begins 1,"P11101","NTACOS DE BISTEC".
    text += std::string("1,\"P") + e[0] + "\",\"N" + e[1] + "\"";
    // Items 4 to 28 are 25 zeros, which with the three above make up the 28.
    for (int i = 4; i <= 28; ++i) text += ",0";
    text += "\r\n";
  }
  return text;
}

// The station's drive root with a stand-in for the inventory suite's start
// program \KALALM2\KALPRE, which every screen program runs: it does nothing.
void LayOutStartProgram(const std::string& drive_root) {
  ::mkdir(drive_root.c_str(), 0755);
  ::mkdir((drive_root + "/KALALM2").c_str(), 0755);
  std::string start_program = drive_root + "/KALALM2/KALPRE";
  // The file is a shell script run by its path, so it needs the execute permission that chmod sets
  // once it is written.
  suite::testing::WriteFile(start_program, "#!/bin/sh\n# Stand-in for the inventory suite's start program.\nexit 0\n");
  ::chmod(start_program.c_str(), 0755);
}

// The point-of-sale server "Servidor" (TALNEW2's default) as TALSEN6 reaches
// it, \\Servidor\C\POS\: the day's queue and the two files it copies
// besides, which nothing of the suite reads.
void LayOutServerShare(const std::string& network_root, const std::string& queue) {
  std::string share = network_root;
  // mkdir makes one level at a time, so the folders go from the root inwards. After the last pass
  // share holds the full path, which the writes below rely on.
  for (const char* folder : {"", "/Servidor", "/Servidor/C", "/Servidor/C/POS"}) {
    share = network_root + folder;
    ::mkdir(share.c_str(), 0755);
  }
  suite::testing::WriteFile(share + "/ORDER.QUE", queue);
  suite::testing::WriteFile(share + "/POS-B", "");
  suite::testing::WriteFile(share + "/POS-B.XXX", "");
}

}  // namespace

namespace suite::testing {

// The subfolders net and drive are the paths that AtSampleStation hands to the programs as their
// roots, so a new name here is needed there as well.
void WriteSample(const std::string& folder) {
  InventoryBuilder b;
  b.Dimensions({2, 20, 1, 20, 1, 20, 1, 20, 2, 25, 1, 10});
  b.Company("TAQUERIA LA FONDA DEL SOL");
  b.Allowance(true);
  AddIngredients(b);
  AddRecipes(b);
  AddConcepts(b);
  b.Write(folder);
  WriteFile(folder + "/ORDER.QUE", DayOfSales().bytes());
  LayOutServerShare(folder + "/net", DayOfSales().bytes());
  // The installation's PLU list as the point of sale exports it, and the
  // batch file that the group programs run to bring it in as ASC-B.
  WriteFile(folder + "/PLUS.TXT", PluExport());
  // The batch file uses bare names, so it has to run in this folder, and its PLUS.TXT must stay
  // the name written above.
  WriteFile(folder + "/PLUPRU.BAT",
            "@ECHO OFF\r\n"
            "REM La lista de PLUs del punto de venta, como ASC-B\r\n"
            "COPY PLUS.TXT ASC-B\r\n");
  LayOutStartProgram(folder + "/drive");
}

}  // namespace suite::testing
