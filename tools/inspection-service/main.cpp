// inspection-service: a stand-in for the inspection-supervision service, built from the same
// service description as the station's proxy. It answers the service clock, the vehicle query
// from a JSON file of registered vehicles, and every write with code "1", logging each document
// as one JSON line; --fail makes it misbehave the ways a real service can.
//
//   inspection-service [--listen HOST:PORT] [--vehicles FILE] [--log FILE] [--fail MODE]
//   MODE: silent (accepts, never answers), fault (SOAP fault), garbage (a result that is no
//   XML document), empty (an empty result), refuse (code "0")

#include "platform/InstalledData.h"
#include "tools/inspection-service/StandInRegistry.h"

#include "soapjcjkServiceSoapBindingService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The order must match the list of mode names in parseOptions, whose index is cast to this type.
enum class Failure { None, Silent, Fault, Garbage, Empty, Refuse };

// The initial values stand for options not given. An empty vehicles means an empty registry, and
// an empty log means that nothing is logged.
struct Options {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    QString vehicles;
    QString log;
    Failure failure = Failure::None;
};

// Used for the address in the served description and for the startup line; nothing here compares a
// request's path with it.
constexpr char kServicePath[] = "/jcjklw/services/jcjkService";

// Tells main what to do with the text it gets back: Help goes to standard output with exit code 0,
// Bad to standard error with 2, and Run leaves no text.
enum class Parsed { Run, Help, Bad };

// Fills o step by step, so after Bad it may hold some of the new values and must not be used. The
// text is set for Help and Bad alone.
Parsed parseOptions(const QStringList& args, Options& o, QString& text) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in for the inspection-supervision service, from the station's service description."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Where to listen (default 127.0.0.1:8080)."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption vehicles(QStringLiteral("vehicles"),
                                      QStringLiteral("JSON file of the registered vehicles."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Append each document received as a JSON line."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption fail(QStringLiteral("fail"),
                                  QStringLiteral("Misbehave: silent, fault, garbage, empty or refuse."),
                                  QStringLiteral("MODE"));
    parser.addOptions({listen, vehicles, log, fail});
    // parse reports errors to the caller, where process would print and exit by itself; main can
    // then add its usage line and choose the exit code.
    if (!parser.parse(args)) {
        text = parser.errorText();
        return Parsed::Bad;
    }
    // Since parse does not act on the help options, they are looked up here, before the other
    // arguments are judged.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        text = parser.helpText();
        return Parsed::Help;
    }
    if (!parser.positionalArguments().isEmpty()) {
        text = QStringLiteral("unknown argument ") + parser.positionalArguments().first();
        return Parsed::Bad;
    }
    if (parser.isSet(listen)) {
        const QString v = parser.value(listen);
        // The last colon separates the port, so a host may contain colons itself: a:b:80 gives the
        // host a:b and port 80.
        const int colon = static_cast<int>(v.lastIndexOf(':'));
        bool ok = false;
        // The colon must not come first, so an empty host is refused. Without a usable colon, ok
        // stays false and the check below rejects the value.
        o.port = colon > 0 ? v.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || o.port <= 0 || o.port > 65535) {
            text = QStringLiteral("--listen wants HOST:PORT, not ") + v;
            return Parsed::Bad;
        }
        o.host = v.left(colon);
    }
    o.vehicles = parser.value(vehicles);
    o.log = parser.value(log);
    if (parser.isSet(fail)) {
        const QStringList modes{"none", "silent", "fault", "garbage", "empty", "refuse"};
        // The name must match exactly, including letter case. For example "fault" is at index 2,
        // which is Failure::Fault.
        const int m = static_cast<int>(modes.indexOf(parser.value(fail)));
        if (m < 0) {
            text = QStringLiteral("--fail is one of ") + modes.join(QStringLiteral(", "));
            return Parsed::Bad;
        }
        o.failure = static_cast<Failure>(m);
    }
    return Parsed::Run;
}

// A global because httpGet is a static callback that receives only the soap context. main fills it
// before the first connection is accepted, and it stays empty when the description cannot be
// opened.
QByteArray wsdl; // served on GET ...?wsdl, its address pointing at this listener

// Answers the SOAP operations on one object, one connection at a time. Queries and writes follow
// the same steps: log the document, let misbehave fail the call, build a reply, pass it through
// distorted, and copy it into memory owned by the soap context.
class StandInService : public jcjkServiceSoapBindingService {
public:
    // SOAP_C_UTFSTRING makes char strings UTF-8 in both directions, which the fromUtf8 and toUtf8
    // conversions below rely on. SOAP_XML_IGNORENS lets requests through whatever namespaces their
    // elements use.
    StandInService(const Options& options, standin::VehicleRegistry registry)
        : jcjkServiceSoapBindingService(SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE | SOAP_XML_IGNORENS, SOAP_C_UTFSTRING),
          options_(options), registry_(std::move(registry)) {
        // gSOAP calls this hook for HTTP GET requests; SOAP calls arrive as POST and go to the
        // operations.
        soap->fget = &StandInService::httpGet;
        soap->bind_flags = SO_REUSEADDR; // restarted at once on the same port
        // In seconds. With keep-alive and a single thread, an idle client would otherwise hold up
        // all others; after 30 seconds the connection is given up.
        soap->recv_timeout = 30;
        soap->send_timeout = 30;
        if (!options.log.isEmpty()) {
            log_.setFileName(options.log);
            // A log that cannot be opened is reported but does not stop the service; note then
            // finds the file closed and does nothing.
            if (!log_.open(QIODevice::Append | QIODevice::Text))
                std::fprintf(stderr, "inspection-service: cannot write the log %s\n", qPrintable(options.log));
        }
    }

    // Chooses the reply by jkid: the clock, a vehicle, or code "0" for anything else. An unknown
    // vehicle and a document that does not parse also get code "0", as normal replies and not as
    // SOAP faults.
    int queryObjectOut(char*, char*, char* jkid, char* document, ns1__queryObjectOutResponse* r) override {
        // An argument left out of the request arrives as a null pointer, so it is replaced by an
        // empty text first.
        const QString id = QString::fromUtf8(jkid ? jkid : "");
        const QByteArray doc(document ? document : "");
        // Logged before misbehave, so that a document is on record even when its caller gets a
        // fault or no answer.
        note(QStringLiteral("queryObjectOut"), id, doc);
        if (const int failed = misbehave())
            return failed;
        QByteArray reply;
        if (id == QLatin1String("18C50")) {
            reply = standin::replyDocument(code(), {{"sj", now()}});
        } else if (id == QLatin1String("18R03")) {
            const auto values = standin::documentValues(doc);
            const standin::VehicleRecord* vehicle = nullptr;
            if (values) {
                // The first element of that name counts. An absent one gives an empty text, and an
                // absent jylsh therefore makes find search by plate.
                auto field = [&](const char* name) {
                    for (const auto& [k, v] : *values)
                        if (k == QLatin1String(name))
                            return v;
                    return QString();
                };
                vehicle = registry_.find(field("jylsh"), field("hphm"), field("hpzl"));
            }
            // A found vehicle is sent with code(), so in refuse mode the record still travels in
            // the body, under code "0" in the head.
            reply = vehicle ? standin::replyDocument(code(), *vehicle) : standin::replyDocument(QStringLiteral("0"));
        } else {
            reply = standin::replyDocument(QStringLiteral("0"));
        }
        r->queryObjectOutReturn = copy(distorted(reply));
        return SOAP_OK;
    }

    // The document is logged but not examined, so any write gets the same reply.
    int writeObjectOut(char*, char*, char* jkid, char* document, ns1__writeObjectOutResponse* r) override {
        note(QStringLiteral("writeObjectOut"), QString::fromUtf8(jkid ? jkid : ""), QByteArray(document ? document : ""));
        if (const int failed = misbehave())
            return failed;
        r->writeObjectOutReturn = copy(distorted(standin::replyDocument(code())));
        return SOAP_OK;
    }

    // The reply is the bare time and no XML document. It bypasses distorted and code(), so of the
    // failure modes only silent and fault affect it, and calls are not logged.
    int getSerTime(ns1__getSerTimeResponse* r) override {
        if (const int failed = misbehave())
            return failed;
        r->getSerTimeReturn = copy(now().toUtf8());
        return SOAP_OK;
    }

    // Part of the service, not of this stand-in.
    int encodeUTF8(char*, ns1__encodeUTF8Response*) override { return notOffered(); }
    int checkUser(char*, char*, ns1__checkUserResponse*) override { return notOffered(); }
    int updpass(char*, char*, char*, ns1__updpassResponse*) override { return notOffered(); }
    int getZdxx(ns1__getZdxxResponse*) override { return notOffered(); }
    int getWjtd(char*, ns1__getWjtdResponse*) override { return notOffered(); }
    int getZpgwcs(char*, char*, char*, ns1__getZpgwcsResponse*) override { return notOffered(); }
    int uploadWjzp(char*, ns1__uploadWjzpResponse*) override { return notOffered(); }
    int getWjzp(char*, char*, ns1__getWjzpResponse*) override { return notOffered(); }
    int getBbh(ns1__getBbhResponse*) override { return notOffered(); }
    int downLoadChunk(char*, ns1__downLoadChunkResponse*) override { return notOffered(); }
    int getJcxWjyhlb(char*, char*, ns1__getJcxWjyhlbResponse*) override { return notOffered(); }
    int setPdaba(char*, char*, char*, ns1__setPdabaResponse*) override { return notOffered(); }
    int setPdabaZcm(char*, char*, char*, char*, ns1__setPdabaZcmResponse*) override { return notOffered(); }
    int getSpsbxx(char*, char*, ns1__getSpsbxxResponse*) override { return notOffered(); }
    int isJkxlh(char*, char*, ns1__isJkxlhResponse*) override { return notOffered(); }

    // Needed to make the class concrete. Servers that give each connection its own thread copy the
    // service; main uses one object throughout and asks for no copy. The private overload below is
    // unrelated and duplicates text.
    jcjkServiceSoapBindingService* copy() override { return nullptr; }

private:
    // Static because gSOAP stores a plain function pointer. A returned HTTP status such as 404 is
    // sent to the client as that error.
    static int httpGet(struct soap* soap) {
        if (!std::strstr(soap->path, "?wsdl"))
            return 404;
        // Must come before soap_response, which with SOAP_FILE takes the Content-Type header from
        // this field.
        soap->http_content = "text/xml; charset=utf-8";
        // Header, body and end have to go out in this order, and the chain stops at the first step
        // that reports an error, after which the connection is closed.
        if (soap_response(soap, SOAP_FILE) || soap_send_raw(soap, wsdl.constData(), wsdl.size()) ||
            soap_end_send(soap))
            return soap_closesock(soap);
        return SOAP_OK;
    }

    QString code() const { return options_.failure == Failure::Refuse ? QStringLiteral("0") : QStringLiteral("1"); }
    // Local time to the second, the format of both the 18C50 reply and getSerTime.
    static QString now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

    // The copy belongs to the soap context and outlives the temporary QByteArray until main calls
    // destroy. An empty array still gives a valid empty string, so the empty mode sends an empty
    // result and not a missing one.
    char* copy(const QByteArray& text) { return soap_strdup(soap, text.constData()); }

    // Returns a gSOAP error for the modes that fail the whole call and 0 otherwise. Garbage, empty
    // and refuse pass through here and take effect later, in distorted and code().
    int misbehave() {
        switch (options_.failure) {
        case Failure::Silent:
            // Hold the caller: it must give up on its own time-out.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            // Reached by callers that waited the full 60 seconds. Meanwhile the one serving thread
            // answers nobody else.
            return soap_receiverfault("no answer", nullptr);
        case Failure::Fault:
            return soap_receiverfault("the stand-in service was told to fail", nullptr);
        default:
            return 0;
        }
    }

    // The reply as the failure mode spoils it: a result that is no document, or none at all.
    QByteArray distorted(const QByteArray& reply) const {
        // The elements are left open, so an XML parser must fail although the text appears to
        // carry code "1".
        if (options_.failure == Failure::Garbage)
            return "<root><head><code>1</code></head><body><vehispara><sj>";
        if (options_.failure == Failure::Empty)
            return {};
        return reply;
    }

    // Stores the fault in the context and returns its error code, which the operation hands on, so
    // a caller gets a SOAP fault and no made-up result.
    int notOffered() { return soap_receiverfault("not offered by the stand-in service", nullptr); }

    // Writes one line per document and flushes at once, because the serving loop has no end of its
    // own: the process is stopped from outside, and lines still in the buffer would be lost.
    void note(const QString& operation, const QString& jkid, const QByteArray& document) {
        if (!log_.isOpen())
            return;
        log_.write(standin::logLine(operation, jkid, document) + '\n');
        log_.flush();
    }

    Options options_;
    standin::VehicleRegistry registry_;
    QFile log_;
};

} // namespace

// Prepares everything that can fail before listening: options, vehicles, description, socket. Bad
// options or an unusable vehicles file end with 2, a socket that cannot be bound with 1, and after
// that the program serves until it is stopped.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString error;
    Options options;
    // Despite its name, error carries the help text when the result is Help.
    switch (parseOptions(app.arguments(), options, error)) {
    case Parsed::Bad:
        std::fprintf(stderr, "inspection-service: %s\n", qPrintable(error));
        std::fprintf(stderr, "usage: inspection-service [--listen HOST:PORT] [--vehicles FILE] [--log FILE] "
                             "[--fail silent|fault|garbage|empty|refuse]\n");
        return 2;
    case Parsed::Help:
        std::printf("%s", qPrintable(error));
        return 0;
    case Parsed::Run:
        break;
    }
    // Dereferenced without a check because an empty JSON array always parses; it leaves a registry
    // in which no vehicle is found.
    standin::VehicleRegistry registry = *standin::VehicleRegistry::fromJson("[]");
    if (!options.vehicles.isEmpty()) {
        QFile file(options.vehicles);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "inspection-service: cannot read %s\n", qPrintable(options.vehicles));
            return 2;
        }
        const auto loaded = standin::VehicleRegistry::fromJson(file.readAll(), &error);
        if (!loaded) {
            std::fprintf(stderr, "inspection-service: %s: %s\n", qPrintable(options.vehicles), qPrintable(error));
            return 2;
        }
        registry = *loaded;
    }

    // The installed service description, else the build tree's.
    const std::string installedWsdl = platform::installedDataFile("soap/jcjkServiceSoapBinding.wsdl");
    // A missing installed file is reported as an empty path, which selects the path fixed at build
    // time.
    QFile description(installedWsdl.empty() ? QStringLiteral(PROFILON_SERVICE_WSDL)
                                            : QString::fromStdString(installedWsdl));
    if (description.open(QIODevice::ReadOnly)) {
        const QString address =
            QStringLiteral("http://%1:%2%3").arg(options.host).arg(options.port).arg(QLatin1String(kServicePath));
        // Puts the actual host and port in place of the address written in the description, so
        // that clients reading it call this listener. A description without that exact text is
        // served unchanged.
        wsdl = description.readAll().replace("http://127.0.0.1:8080/jcjklw/services/jcjkService", address.toUtf8());
    }

    StandInService service(options, std::move(registry));
    // The 16 is the backlog: how many connections may wait while one is being served.
    if (!soap_valid_socket(service.bind(qPrintable(options.host), options.port, 16))) {
        std::fprintf(stderr, "inspection-service: cannot listen on %s:%d\n", qPrintable(options.host), options.port);
        return 1;
    }
    std::printf("listening on %s:%d%s\n", qPrintable(options.host), options.port, kServicePath);
    // Output to a pipe is buffered in blocks, so without the flush a program that waits for this
    // line would not see it.
    std::fflush(stdout);
    for (;;) {
        // A failed accept is not fatal; the loop simply waits for the next connection.
        if (!soap_valid_socket(service.accept()))
            continue;
        service.serve();
        // Frees what the requests and replies allocated in the context, including the strings from
        // copy. It has to follow serve, which still needs them while sending, and without it
        // memory would grow with each connection.
        service.destroy();
    }
}
