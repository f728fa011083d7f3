#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1 in front of a server port, run on a thread of its
// own (the program blocks its GUI thread on the server). freeze() stands for
// a cut cable: nothing is forwarded any more and every socket stays open, so
// the peers only learn of it by their timeouts; connections made meanwhile
// are taken and left unanswered. thaw() forwards again, new connections too.
class LinkRelay
{
public:
    explicit LinkRelay(quint16 targetPort);
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    bool start();
    quint16 port() const { return listenPort; }
    void freeze();
    void thaw();

private:
    struct Pair
    {
        int client = -1;
        int server = -1;
    };
    void run();
    void connectPending();
    void closePair(Pair& pair);

    quint16 targetPort;
    quint16 listenPort = 0;
    int listener = -1;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<bool> frozen{false};
    // Only the worker touches the pairs.
    std::vector<Pair> pairs;
};
