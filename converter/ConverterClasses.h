#pragma once

// How a program that links the converter library creates the converter: call
// registerConverterClasses() once, then com::createInstance(CLSID_CQorvelSimpleConverter)
// on a thread with a dispatcher (com::ScopedApartment). A program that does not link it
// creates the same class through the registry once tools/regsvr has registered the library.

namespace qorvel::converter {

// Puts the converter class in the class table, and the media components it creates (video
// file, video encoder, compressed frame) unless something already stands in for them.
void registerConverterClasses();

}  // namespace qorvel::converter
