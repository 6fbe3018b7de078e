// lumio-sample-service: a local map service on 127.0.0.1 that answers the program's
// requests from the sample places beside this file, paced like any client wants.
//   lumio-sample-service [--port N] [DATA_FOLDER]
// Prints its origin ("http://127.0.0.1:PORT") on stdout once it listens, then serves
// until SIGINT, SIGTERM or the end of its standard input.
#include "fakeservice.h"
#include "samplereplies.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

using lumio::test::FakeReply;
using lumio::test::RecordedRequest;
namespace sample = lumio::sample;

namespace {

// Waits for SIGINT or SIGTERM (blocked in every thread) or for stdin to close.
void WaitForTheEnd(const sigset_t& stopSignals)
{
    const bool watchStdin = isatty(STDIN_FILENO) == 0;
    for (;;) {
        const timespec tick{0, 200'000'000};
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0)
            return;
        if (!watchStdin)
            continue;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        char byte;
        if (poll(&in, 1, 0) > 0 && read(STDIN_FILENO, &byte, 1) <= 0)
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string folder = LUMIO_SAMPLE_DATA;
    std::uint16_t port = 0;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--port" && k + 1 < argc)
            port = static_cast<std::uint16_t>(std::stoi(argv[++k]));
        else if (!arg.starts_with("-"))
            folder = arg;
        else {
            std::cerr << "usage: lumio-sample-service [--port N] [DATA_FOLDER]\n";
            return 2;
        }
    }
    sample::SampleData data;
    try {
        data = sample::LoadSampleData(folder);
    } catch (const std::exception& error) {
        std::cerr << "lumio-sample-service: " << error.what() << '\n';
        return 1;
    }

    lumio::test::FakeService service(port);
    service.Serve("/", FakeReply::Text(sample::HomePage(), "text/html; charset=utf-8"));
    service.Handle("/proxy/search", [&data](const RecordedRequest& request) {
        const auto places = sample::PlacesFor(data, sample::QueryValue(request.query, "query"));
        return FakeReply::Text(sample::SearchReply(places), "application/json; charset=utf-8");
    });
    service.HandlePrefix("/v3/place/", [&data](const RecordedRequest& request) {
        const sample::SamplePlace* place = sample::PlaceOf(data, request.path.substr(std::string("/v3/place/").size()));
        return place ? FakeReply::Text(sample::PlaceDetailPage(*place), "text/html; charset=utf-8")
                     : FakeReply::Html(404, "<html><body>not found</body></html>");
    });
    service.Handle("/PostanWs.aspx", [&data](const RecordedRequest& request) {
        const std::string town = sample::QueryValue(request.query, "inputWords");
        const auto zip = data.zipOfTown.find(town);
        return FakeReply::Text(sample::PostalReply(town, zip == data.zipOfTown.end() ? "" : zip->second),
                               "text/xml; charset=utf-8");
    });
    service.Handle("/place", [&data](const RecordedRequest& request) {
        const sample::SamplePlace* place = sample::PlaceOf(data, sample::QueryValue(request.query, "gid"));
        return place ? FakeReply::Text(sample::PlacePage(*place), "text/html; charset=utf-8")
                     : FakeReply::Html(404, "<html><body>not found</body></html>");
    });

    std::cout << service.Origin() << std::endl;
    WaitForTheEnd(stopSignals);
    return 0;
}
