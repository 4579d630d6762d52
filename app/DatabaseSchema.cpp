/*
 * Builds the ordered list of statements that fills a new database, without running any of them.
 * The SQL texts are constants, and the seed rows travel beside them as bound values. Migration
 * step 1 takes this list and rewrites its column types for PostgreSQL. A database that already
 * holds MEASURE skips that step, so a change here reaches new databases only and existing ones
 * need a further numbered step.
 */
#include "app/DatabaseSchema.h"

#include "app/PasswordDigest.h"

namespace app::schema {
namespace {

// Column lists as existing station databases have them; stored data depends on their order.
const char* const kCreateUsers = "create table USERS (id int primary key, name varchar(20), "
                                 "password varchar(50), permission varchar(10))";
const char* const kCreateCaliParameter =
    "create table CaliParameter (paraname varchar(30) primary key, paravalue varchar(40) )";
const char* const kCreateSetting = "create table SETTING (id varchar(20) primary key, "
                                   "dept varchar(2), linecode varchar(2), updatetime varchar(20))";
// forEngine recognises this text by its start, "create table MEASURE " with the trailing space,
// and then looks for the spelling of the id and time columns to give them byte-order collation.
// Rewording those parts would drop the collation on PostgreSQL without an error.
const char* const kCreateMeasure =
    "create table MEASURE (id varchar(20) primary key, carnumber varchar(20), carstyle "
    "varchar(30),length double, width double, height double, vehicleId varchar(20), time "
    "varchar(20),worker varchar(20),  department varchar(3), linecode varchar(20), path "
    "varchar(100), isupload varchar(10), length_man double, width_man double, height_man "
    "double,CapImg1 varchar(100),CapImg2 varchar(100),Leftfenderheight double, Rightfenderheight "
    "double,Leftfenderheight_man double, Rightfenderheight_man double,CargoBoxLength "
    "double,CargoBoxWidth double,CargoBoxLength_man double,CargoBoxWidth_man double,CapImg3 "
    "varchar(100),CapImg4 varchar(100), IsNewVehicle bool ,hpzl char(2),zbzl_man int,zbzl "
    "int,AxisDis1_man int,AxisDis1 int,AxisDis2_man int,AxisDis2 int,AxisDis3_man int,AxisDis3 "
    "int,AxisDis4_man int,AxisDis4 int,CheckNo int)";
const char* const kCreateMeasureQb =
    "create table MEASURE_QB (id varchar(20) primary key, carnumber varchar(20), carstyle "
    "varchar(30),length double, width double, height double, vehicleId varchar(20), time "
    "varchar(20),worker varchar(20),  department varchar(30), linecode varchar(20), path "
    "varchar(100), isupload varchar(10), length_man double, width_man double, height_man double)";

// No column names are given, so the values must follow the column order of the matching create
// statement.
const char* const kInsertUser = "insert into USERS values(?, ?, ?, ?)";
const char* const kInsertSetting = "insert into SETTING values(?, ?, ?, ?)";

} // namespace

// Each table is created before its rows are inserted. The stored digests run to at least 87
// characters, more than the declared varchar(50): SQLite does not enforce the length, and
// forEngine removes it for PostgreSQL.
QList<Statement> newDatabaseScript(const SeedPasswords& passwords) {
    const QString admin = QString::fromUtf8(kPermissionAdmin);
    const QString user = QString::fromUtf8(kPermissionUser);
    QList<Statement> script;
    script.append({QString::fromLatin1(kCreateUsers), {}});
    // Each account gets its own salt, so the two user accounts' rows do not show that they
    // share a password.
    script.append({QString::fromLatin1(kInsertUser),
                   {1001, QStringLiteral("admin"), hashPassword(passwords.admin), admin}});
    script.append({QString::fromLatin1(kInsertUser),
                   {1004, QStringLiteral("test"), hashPassword(passwords.user), user}});
    script.append({QString::fromLatin1(kInsertUser),
                   {1005, QStringLiteral("testg"), hashPassword(passwords.user), user}});
    script.append({QString::fromLatin1(kCreateCaliParameter), {}});
    script.append({QString::fromLatin1(kCreateMeasure), {}});
    script.append({QString::fromLatin1(kCreateMeasureQb), {}});
    script.append({QString::fromLatin1(kCreateSetting), {}});
    // The dept text has five characters in a varchar(2) column, which works for the same reason as
    // the digests.
    script.append({QString::fromLatin1(kInsertSetting),
                   {QString::fromLatin1(kSettingRowId), QStringLiteral("XX检测站"),
                    QStringLiteral("01"), QStringLiteral("201407091010")}});
    return script;
}

} // namespace app::schema
