/*
 * Turns the text of the type box into a three-character code, and that code into the measure
 * category and the yes/no answers about cargo box and side guards. The usual path is an entry from
 * vehicleTypeEntries(), cut by typeCode(), then passed to the other functions, which expect the
 * bare code and not the whole entry. The functions keep no state except the entry list, which is
 * built once, so they can be called in any order.
 */
#include "station/VehicleTypes.h"

#include "engine/MeasureType.h"

#include <algorithm>
#include <initializer_list>

namespace station {

namespace {

// Each entry must begin with its three-character code and a space, since typeCode() cuts by
// position. The order here is the order of the list.
const char* const kTypes[] = {
    "K10 大型客车",
    "K11 大型普通客车",
    "K12 大型双层客车",
    "K13 大型卧铺客车",
    "K14 大型铰接客车",
    "K15 大型越野客车",
    "K16 大型轿车",
    "K17 大型专用客车",
    "K20 中型客车",
    "K21 中型普通客车",
    "K22 中型双层客车",
    "K23 中型卧铺客车",
    "K24 中型铰接客车",
    "K25 中型越野客车",
    "K27 中型专用客车",
    "K30 小型客车",
    "K31 小型普通客车",
    "K32 小型越野客车",
    "K33 小型轿车",
    "K34 小型专用客车",
    "K40 微型客车",
    "K41 微型普通客车",
    "K42 微型越野客车",
    "K43 微型轿车",
    "H10 重型货车",
    "H11 重型普通货车",
    "H12 重型厢式货车",
    "H13 重型封闭货车",
    "H14 重型罐式货车",
    "H15 重型平板货车",
    "H16 重型集装厢车",
    "H17 重型自卸货车",
    "H18 重型特殊结构货车",
    "H19 重型仓栅式货车",
    "H20 中型货车",
    "H21 中型普通货车",
    "H22 中型厢式货车",
    "H23 中型封闭货车",
    "H24 中型罐式货车",
    "H25 中型平板货车",
    "H26 中型集装厢车",
    "H27 中型自卸货车",
    "H28 中型特殊结构货车",
    "H29 中型仓栅式货车",
    "H30 轻型货车",
    "H31 轻型普通货车",
    "H32 轻型厢式货车",
    "H33 轻型封闭货车",
    "H34 轻型罐式货车",
    "H35 轻型平板货车",
    "H37 轻型自卸货车",
    "H38 轻型特殊结构货车",
    "H39 轻型仓栅式货车",
    "H40 微型货车",
    "H41 微型普通货车",
    "H42 微型厢式货车",
    "H43 微型封闭货车",
    "H44 微型罐式货车",
    "H45 微型自卸货车",
    "H46 微型特殊结构货车",
    "H47 微型仓栅式货车",
    "H50 低速货车",
    "H51 普通低速货车",
    "H52 厢式低速货车",
    "H53 罐式低速货车",
    "H54 自卸低速货车",
    "H55 仓栅式低速货车",
    "Q10 重型牵引车",
    "Q11 重型半挂牵引车",
    "Q12 重型全挂牵引车",
    "Q20 中型牵引车",
    "Q21 中型半挂牵引车",
    "Q22 中型全挂牵引车",
    "Q30 轻型牵引车",
    "Q31 轻型半挂牵引车",
    "Q32 轻型全挂牵引车",
    "Z11 大型专项作业车",
    "Z21 中型专项作业车",
    "Z31 小型专项作业车",
    "Z41 微型专项作业车",
    "Z51 重型专项作业车",
    "Z71 轻型专项作业车",
    "D11 无轨电车",
    "D12 有轨电车",
    "M10 三轮摩托车",
    "M11 普通正三轮摩托车",
    "M12 轻便正三轮摩托车",
    "M13 正三轮载客摩托车",
    "M14 正三轮载货摩托车",
    "M15 侧三轮摩托车",
    "M20 二轮摩托车",
    "M21 普通二轮摩托车",
    "M22 轻便二轮摩托车",
    "N11 三轮汽车",
    "T11 大型轮式拖拉机",
    "T20 小型拖拉机",
    "T21 小型轮式拖拉机",
    "T22 手扶拖拉机",
    "T23 手扶变形运输机",
    "J11 轮式装载机械",
    "J12 轮式挖掘机械",
    "J13 轮式平地机械",
    "G10 重型全挂车",
    "G11 重型普通全挂车",
    "G12 重型厢式全挂车",
    "G13 重型罐式全挂车",
    "G14 重型平板全挂车",
    "G15 重型集装箱全挂车",
    "G16 重型自卸全挂车",
    "G17 重型仓栅式全挂车",
    "G18 重型旅居全挂车",
    "G19 重型专项作业全挂车",
    "G20 中型全挂车",
    "G21 中型普通全挂车",
    "G22 中型厢式全挂车",
    "G23 中型罐式全挂车",
    "G24 中型平板全挂车",
    "G25 中型集装箱全挂车",
    "G26 中型自卸全挂车",
    "G27 中型仓栅式全挂车",
    "G28 中型旅居全挂车",
    "G29 中型专项作业全挂车",
    "G30 轻型全挂车",
    "G31 轻型普通全挂车",
    "G32 轻型厢式全挂车",
    "G33 轻型罐式全挂车",
    "G34 轻型平板全挂车",
    "G35 轻型自卸全挂车",
    "G36 轻型仓栅式全挂车",
    "G37 轻型旅居全挂车",
    "G38 轻型专项作业全挂车",
    "B10 重型半挂车",
    "B11 重型普通半挂车",
    "B12 重型厢式半挂车",
    "B13 重型罐式半挂车",
    "B14 重型平板半挂车",
    "B15 重型集装箱半挂车",
    "B16 重型自卸半挂车",
    "B17 重型特殊结构半挂车",
    "B18 重型仓栅式半挂车",
    "B19 重型旅居半挂车",
    "B1A 重型专项作业半挂车",
    "B1B 重型低平板半挂车",
    "B20 中型半挂车",
    "B21 中型普通半挂车",
    "B22 中型厢式半挂车",
    "B23 中型罐式半挂车",
    "B24 中型平板半挂车",
    "B25 中型集装箱半挂车",
    "B26 中型自卸半挂车",
    "B27 中型特殊结构半挂车",
    "B28 中型仓栅式半挂车",
    "B29 中型旅居半挂车",
    "B2A 中型专项作业半挂车",
    "B2B 中型低平板半挂车",
    "B30 轻型半挂车",
    "B31 轻型普通半挂车",
    "B32 轻型厢式半挂车",
    "B33 轻型罐式半挂车",
    "B34 轻型平板半挂车",
    "B35 轻型自卸半挂车",
    "B36 轻型仓栅式半挂车",
    "B37 轻型旅居半挂车",
    "B38 轻型专项作业半挂车",
    "B39 轻型低平板半挂车",
    "X99 其他",
};

// Compares whole codes, case included, so an empty or half-typed code such as "H1" matches
// nothing.
bool isOneOf(const QString& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](const char* c) { return code == QLatin1String(c); });
}

} // namespace

const QStringList& vehicleTypeEntries() {
    // Built on the first call and shared afterwards; callers get a reference to the same list. The
    // empty entry shifts the rest by one: kTypes[0], "K10", is at index 1.
    static const QStringList entries = [] {
        QStringList list{QString()};
        for (const char* t : kTypes)
            list << QString::fromUtf8(t);
        return list;
    }();
    return entries;
}

QString typeCode(const QString& text) {
    // "K33 小型轿车" gives "K33", "K3" stays "K3" and empty text stays empty. Case is left as typed,
    // and the lookups below are case-sensitive.
    return text.left(3);
}

// Accepts any text, including an unfinished code, so the result can change while the operator
// types: "B" and "B1" give BoxTrailer through the prefix test, then "B15" gives
// ContainerSemitrailer.
int vehicleCategory(const QString& code) {
    using namespace engine::measure;
    // First match wins, in this order.
    if (isOneOf(code, {"H11", "H21", "H31"}))
        return Truck;
    if (code == QLatin1String("H17"))
        return RearHalfTruck;
    if (isOneOf(code, {"K11", "K12", "K13", "K21", "K22", "K23"}))
        return Bus;
    if (isOneOf(code, {"K32", "K33", "K42", "K43"}))
        return SmallCar;
    if (isOneOf(code, {"K31", "K41"}))
        return Minibus;
    if (isOneOf(code, {"B18", "B28", "B36", "G17", "G27", "G36"}))
        return BoxTrailer;
    if (isOneOf(code, {"B15", "B25"}))
        return ContainerSemitrailer;
    if (isOneOf(code, {"B14", "B24", "B34", "G14", "G24", "G34"}))
        return Flatbed;
    // Must stay below the container and flatbed tests: every B or G code matches here, so "B15"
    // and "G14" would otherwise become BoxTrailer. "B11", named in no list above, is meant to
    // arrive here.
    if (isTrailer(code))
        return BoxTrailer;
    // The first letter alone decides, so a new Q code needs no change here.
    if (code.startsWith(QLatin1Char('Q')))
        return Tractor;
    // Whatever matched nothing counts as a plain truck, for instance "H12", "X99" or an empty
    // code.
    return Truck;
}

bool measuresCargoBox(const QString& code) {
    // Independent of vehicleCategory(): "H12" and "H11" are both Truck there and both listed here,
    // while "B18" is a BoxTrailer and is not.
    return isOneOf(code, {"H12", "H22", "H32", "H42", "H52", "H11", "H21", "H31",
                          "H41", "H13", "H23", "H33", "H43", "H16", "H26", "H17",
                          "H27", "H37", "H47", "H19", "H29", "H39", "H49"});
}

bool measuresSideGuard(const QString& code) {
    // A code can be in both measuring sets: "H11" and "H17" have cargo box and side guards
    // measured, "H51" only the guards, "H12" only the box.
    return isOneOf(code, {"H11", "H17", "H21", "H31", "H41", "H51"});
}

bool showsCargoBoxOnToggle(const QString& code) {
    // Each code here is also in measuresCargoBox(), but not the other way round: "H11" is measured
    // yet gives false here.
    return isOneOf(code, {"H12", "H22", "H32", "H42", "H52"});
}

bool showsSideGuardOnToggle(const QString& code) {
    // The set of measuresSideGuard() without "H17". It shares no code with
    // showsCargoBoxOnToggle(), so at most one of the two toggle tests is true for a code.
    return isOneOf(code, {"H11", "H21", "H31", "H41", "H51"});
}

bool isTrailer(const QString& code) {
    // Tests only the first letter, upper case, so a lone "G" already counts; an empty code gives
    // false.
    return code.startsWith(QLatin1Char('G')) || code.startsWith(QLatin1Char('B'));
}

} // namespace station
