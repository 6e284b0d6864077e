// Lets a thread see the bytes its reads of sockets take (in clear, or the
// plaintext of a TLS read through OpenSSL) before the caller of the read
// gets them, and keep some or all of them back. The program's own recv and
// SSL_read stand in for the system's and OpenSSL's, so that the calls of a
// library such as the web server's are seen too; without an inspector on
// the thread a read costs one check more.
#pragma once

namespace wince {

// Sees the size bytes a read of the calling thread just took from the
// socket into buffer (tls: a read through TLS); returns how many of them
// the caller gets, the first ones, or -1 for none, in which case the read
// tells that nothing is there yet (EAGAIN, or that TLS wants to read).
typedef long (*ReadInspector)(int socket, bool tls, void* buffer, long size);

// For the calling thread; nullptr ends it.
void SetReadInspector(ReadInspector inspector);

}  // namespace wince
