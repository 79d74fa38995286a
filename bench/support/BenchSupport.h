#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

// What the benches share.
namespace BenchSupport {

// Qt's messages to stderr, less the offscreen platform's notice on every window shown,
// which says nothing about a bench.
void installeMessages();

// CPU time of this process (user and system), in milliseconds.
double tempsCpuMs();

} // namespace BenchSupport

#endif // BENCHSUPPORT_H
