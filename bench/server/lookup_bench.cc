// From a caller's call to the lookup window on screen, through a private session bus:
// the first call, which starts zorv (target 500 ms), and a further lookup on the running
// server (target 150 ms). StartLookup replies once the window has been shown, so its reply
// marks the moment. Off-screen, with the lookup window the server makes (lookup_window.h) over
// the build's compiled data.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <memory>

#include "private_bus.h"
#include "program_dir.h"
#include "server/interface_description.h"
#include "temp_dir.h"

namespace {

using namespace kes;

// A registered program directory and a bus that starts its zorv.
struct World {
  World() {
    program.registerServer();
    bus = std::make_unique<test::PrivateBus>(
        tmp / "bus", program.serviceDir(),
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "offscreen"}});
  }
  test::TempDir tmp;
  test::TestProgramDir program{tmp.path()};
  std::unique_ptr<test::PrivateBus> bus;
};

using test::callServer;

QString pathOf(const QDBusMessage& reply) {
  return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

// Opens a CPT lookup window for 99213; returns the request's path once the window shows.
QString showWindow(QDBusConnection& caller, const QString& object) {
  return pathOf(callServer(caller, object, server::kLookupInterface, "StartLookup",
                           {"LookupCpt", "", "99213", QVariantMap()}));
}

void BM_FirstCallToWindowShown(benchmark::State& state) {
  World world;
  QDBusConnection caller = world.bus->connect();
  for (auto _ : state) {
    const QString object = pathOf(
        callServer(caller, server::kFactoryPath, server::kFactoryInterface, "CreateInstance"));
    const QString request = showWindow(caller, object);
    state.PauseTiming();
    if (request.isEmpty()) state.SkipWithError("no lookup window");
    const pid_t server = world.bus->ownerPid(server::kBusName);
    callServer(caller, request, server::kRequestInterface, "Close");
    callServer(caller, object, server::kLookupInterface, "Release");
    test::waitForExit(server, 10000);  // the next round starts a new server
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstCallToWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FurtherLookupToWindowShown(benchmark::State& state) {
  World world;
  QDBusConnection caller = world.bus->connect();
  const QString object =
      pathOf(callServer(caller, server::kFactoryPath, server::kFactoryInterface, "CreateInstance"));
  callServer(caller, showWindow(caller, object), server::kRequestInterface, "Close");  // warm-up
  for (auto _ : state) {
    const QString request = showWindow(caller, object);
    state.PauseTiming();
    if (request.isEmpty()) state.SkipWithError("no lookup window");
    callServer(caller, request, server::kRequestInterface, "Close");
    state.ResumeTiming();
  }
  callServer(caller, object, server::kLookupInterface, "Release");
}
BENCHMARK(BM_FurtherLookupToWindowShown)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
