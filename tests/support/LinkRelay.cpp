/*
 * Relays TCP connections on the loopback address to a target port and can be frozen, so that
 * connections stay open while no data passes. start() opens the listener and a single worker
 * thread, which accepts clients, connects each to the target and moves bytes both ways. A pair
 * goes from accepted (server is -1) to connected to closed (both are -1), and run() then drops it
 * from the list.
 */
#include "LinkRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>


namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Copies what `from` holds to `to`; false when either side ended.
bool forward(int from, int to)
{
    char buffer[16384];
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    // Zero means the sender closed the connection, below zero is an error.
    if (got <= 0) {
        return false;
    }
    ssize_t sent = 0;
    while (sent < got) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
        // receiver into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(to, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

}

LinkRelay::LinkRelay(quint16 target)
    : targetPort(target)
{
}

// The worker uses the listener and the pairs, so it is joined before they are closed. It is not
// joinable if start() failed or was not called.
LinkRelay::~LinkRelay()
{
    stopping = true;
    if (worker.joinable()) {
        worker.join();
    }
    for (Pair& pair : pairs) {
        closePair(pair);
    }
    if (listener >= 0) {
        ::close(listener);
    }
}

bool LinkRelay::start()
{
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        return false;
    }
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    sockaddr_in address = loopback(0);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 64) != 0) {
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listenPort = ntohs(address.sin_port);
    worker = std::thread([this] { run(); });
    return true;
}

// Takes effect with the worker's next round. Data sent meanwhile waits in the socket buffers and
// is passed on after thaw().
void LinkRelay::freeze()
{
    frozen = true;
}

void LinkRelay::thaw()
{
    frozen = false;
}

void LinkRelay::closePair(Pair& pair)
{
    if (pair.client >= 0) {
        ::close(pair.client);
    }
    if (pair.server >= 0) {
        ::close(pair.server);
    }
    // Marks the pair as gone, so a second call closes nothing and run() can sort it out.
    pair.client = pair.server = -1;
}

void LinkRelay::connectPending()
{
    for (Pair& pair : pairs) {
        // Skips pairs already connected and those whose connection failed in an earlier round but
        // which are still in the list.
        if (pair.client < 0 || pair.server >= 0) {
            continue;
        }
        pair.server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(targetPort);
        if (pair.server < 0
            || ::connect(pair.server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // A target that refuses ends the client's connection as well.
            closePair(pair);
        }
    }
}

void LinkRelay::run()
{
    // Ends with the object: every wait is a short poll.
    while (!stopping) {
        // Read once per round, so connecting and polling agree even if freeze() is called in
        // between.
        const bool stopped = frozen;
        if (!stopped) {
            connectPending();
        }
        std::vector<pollfd> fds;
        // The listener stays at index 0 and is polled while frozen too: new clients are accepted
        // then, but get their server only after thaw().
        fds.push_back({listener, POLLIN, 0});
        if (!stopped) {
            for (const Pair& pair : pairs) {
                if (pair.client >= 0 && pair.server >= 0) {
                    fds.push_back({pair.client, POLLIN, 0});
                    fds.push_back({pair.server, POLLIN, 0});
                }
            }
        }
        // The limit of 50 ms bounds how long an idle worker takes to notice stopping, freezing or
        // thawing.
        if (::poll(fds.data(), fds.size(), 50) <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client >= 0) {
                pairs.push_back({client, -1});
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            // Any event counts, not just POLLIN, since a hang-up or an error is found by the
            // recv() in forward().
            if (!fds[i].revents) {
                continue;
            }
            for (Pair& pair : pairs) {
                const bool fromClient = pair.client == fds[i].fd;
                if (!fromClient && pair.server != fds[i].fd) {
                    continue;
                }
                // When one side ends, both are closed, so the other side sees the end too.
                if (!forward(fds[i].fd, fromClient ? pair.server : pair.client)) {
                    closePair(pair);
                }
                break;
            }
        }
        // A closed pair may have left descriptors in this round's list.
        std::vector<Pair> open;
        for (const Pair& pair : pairs) {
            if (pair.client >= 0) {
                open.push_back(pair);
            }
        }
        pairs.swap(open);
    }
}
