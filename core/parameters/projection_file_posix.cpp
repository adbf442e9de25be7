// EsriWkt through PROJ, opened with dlopen() when first asked for.
#include "projection_file.h"

#include <dlfcn.h>
#include <proj.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

#include "errors.h"

namespace tarnelo {
namespace {

// PROJ, and the forty-odd libraries it brings, are loaded only when a
// coordinate system is asked for: linked in, they cost every run of the
// converter tens of milliseconds before it even starts.
// The PROJ functions used here, named once for their pointers and lookups.
#define TARNELO_PROJ_FUNCTIONS(X)                                                          \
  X(proj_context_create) X(proj_context_destroy) X(proj_destroy) X(proj_log_func)          \
  X(proj_log_level) X(proj_context_errno) X(proj_context_errno_string) X(proj_get_type)   \
  X(proj_get_source_crs) X(proj_create) X(proj_is_crs) X(proj_as_wkt) X(proj_is_equivalent_to)

class Proj {
 public:
  static const Proj& Get() {
    static const Proj proj;  // loaded once, by whichever thread asks first
    return proj;
  }

#define TARNELO_PROJ_DECLARE(name) decltype(&::name) name;
  TARNELO_PROJ_FUNCTIONS(TARNELO_PROJ_DECLARE)
#undef TARNELO_PROJ_DECLARE

 private:
  Proj() {
    void* library = ::dlopen(TARNELO_PROJ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = ::dlerror();
      throw ConversionError(std::string("coordinate systems need the PROJ library: ") +
                            (reason ? reason : TARNELO_PROJ_LIBRARY " cannot be loaded"));
    }
#define TARNELO_PROJ_FIND(name) Find(library, #name, name);
    TARNELO_PROJ_FUNCTIONS(TARNELO_PROJ_FIND)
#undef TARNELO_PROJ_FIND
  }

  template <typename Function>
  static void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) {
      throw ConversionError(std::string("the PROJ library " TARNELO_PROJ_LIBRARY " lacks ") + name);
    }
  }
};


// Keeps PROJ's messages for ours. PROJ would otherwise print them on stderr,
// some ("Cannot find proj.db") whatever the log level, while the caller
// prints its own one-line message.
void KeepMessage(void* data, int /*level*/, const char* message) noexcept {
  try {
    std::string& kept = *static_cast<std::string*>(data);
    std::string_view text = message;
    // The PROJ function's name ("proj_create: ") means nothing to the user.
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos && colon > 0 &&
        text.substr(0, colon).find_first_not_of("abcdefghijklmnopqrstuvwxyz_") ==
            std::string_view::npos) {
      text.remove_prefix(colon + 2);
    }
    if (text.empty()) return;
    if (!kept.empty()) kept += "; ";
    kept += text;
  } catch (...) {
    // Nothing may be thrown through PROJ; the message is merely lost.
  }
}

struct ContextDeleter {
  void operator()(PJ_CONTEXT* context) const { Proj::Get().proj_context_destroy(context); }
};
struct ObjectDeleter {
  void operator()(PJ* object) const { Proj::Get().proj_destroy(object); }
};
// Must be destroyed before the context that made it.
using Object = std::unique_ptr<PJ, ObjectDeleter>;

// A PROJ context for one call: a context must not be used by two threads at
// once, and one per call leaves no state behind.
class Context {
 public:
  Context() : context_(Proj::Get().proj_context_create()) {
    if (!context_) throw std::bad_alloc();
    Proj::Get().proj_log_func(context_.get(), &messages_, KeepMessage);
    Proj::Get().proj_log_level(context_.get(), PJ_LOG_ERROR);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  PJ_CONTEXT* Get() const { return context_.get(); }
  void ForgetMessages() { messages_.clear(); }
  // Why the last PROJ call failed, in PROJ's words.
  std::string Reason() const {
    if (!messages_.empty()) return messages_;
    const int code = Proj::Get().proj_context_errno(context_.get());
    if (code != 0) return Proj::Get().proj_context_errno_string(context_.get(), code);
    return "PROJ gives no reason";
  }

 private:
  std::string messages_;  // outlives the context, which may log as it goes
  std::unique_ptr<PJ_CONTEXT, ContextDeleter> context_;
};

// A long text (a whole WKT pasted in) is quoted by its beginning only, so the
// message stays one readable line.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown + 20) return "\"" + text + "\"";
  std::size_t cut = kShown;
  // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " characters)";
}

// PROJ reads a bare PROJ string as a coordinate operation; "+type=crs" asks
// for the coordinate system it describes, as GDAL does.
std::string ProjInput(const std::string& crs) {
  const std::size_t first = crs.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return crs;
  const bool projString = crs[first] == '+' || crs.compare(first, 5, "proj=") == 0;
  if (!projString || crs.find("type=crs") != std::string::npos) return crs;
  return crs + " +type=crs";
}

// What PROJ made of a text that is not a coordinate system.
const char* KindOf(const PJ* object) {
  switch (Proj::Get().proj_get_type(object)) {
    case PJ_TYPE_ELLIPSOID:
      return "an ellipsoid";
    case PJ_TYPE_PRIME_MERIDIAN:
      return "a prime meridian";
    case PJ_TYPE_GEODETIC_REFERENCE_FRAME:
    case PJ_TYPE_DYNAMIC_GEODETIC_REFERENCE_FRAME:
    case PJ_TYPE_VERTICAL_REFERENCE_FRAME:
    case PJ_TYPE_DYNAMIC_VERTICAL_REFERENCE_FRAME:
    case PJ_TYPE_DATUM_ENSEMBLE:
    case PJ_TYPE_TEMPORAL_DATUM:
    case PJ_TYPE_ENGINEERING_DATUM:
    case PJ_TYPE_PARAMETRIC_DATUM:
      return "a datum";
    case PJ_TYPE_CONVERSION:
    case PJ_TYPE_TRANSFORMATION:
    case PJ_TYPE_CONCATENATED_OPERATION:
    case PJ_TYPE_OTHER_COORDINATE_OPERATION:
      return "a coordinate operation";
    default:
      return "something else";
  }
}

// A bound system is judged by the one under its transformation to WGS 84.
bool IsVerticalOnly(const Context& context, const PJ* crs) {
  const Proj& proj = Proj::Get();
  if (proj.proj_get_type(crs) != PJ_TYPE_BOUND_CRS) {
    return proj.proj_get_type(crs) == PJ_TYPE_VERTICAL_CRS;
  }
  const Object base(Proj::Get().proj_get_source_crs(context.Get(), crs));
  return base && Proj::Get().proj_get_type(base.get()) == PJ_TYPE_VERTICAL_CRS;
}

}  // namespace

std::string EsriWkt(const std::string& crs) {
  Context context;
  const Object object(Proj::Get().proj_create(context.Get(), ProjInput(crs).c_str()));
  if (!object) {
    throw ConversionError("unknown coordinate system " + Quoted(crs) + ": " + context.Reason());
  }
  if (!Proj::Get().proj_is_crs(object.get())) {
    throw ConversionError("not a coordinate system " + Quoted(crs) + ": PROJ reads it as " +
                          KindOf(object.get()));
  }
  if (IsVerticalOnly(context, object.get())) {
    throw ConversionError("not a horizontal coordinate system " + Quoted(crs) +
                          ": it gives heights only, and a grid's corner and cell size need a "
                          "horizontal one; join the two, as in \"EPSG:25830+5782\"");
  }
  // One line, as ESRI software and GDAL write a ".prj" (PROJ's default for
  // this form too, but the file should not depend on a default).
  const char* const options[] = {"MULTILINE=NO", nullptr};
  context.ForgetMessages();
  const char* wkt = Proj::Get().proj_as_wkt(context.Get(), object.get(), PJ_WKT1_ESRI, options);
  if (!wkt || !*wkt) {
    throw ConversionError("no ESRI WKT form for coordinate system " + Quoted(crs) + ": " +
                          context.Reason());
  }
  return wkt;  // copied before `object`, which owns the text, goes
}

bool SameCoordinateSystem(const std::string& a, const std::string& b) {
  if (a == b) return true;
  Context context;
  const Object first(Proj::Get().proj_create(context.Get(), ProjInput(a).c_str()));
  const Object second(Proj::Get().proj_create(context.Get(), ProjInput(b).c_str()));
  if (!first || !second) return false;
  return Proj::Get().proj_is_equivalent_to(first.get(), second.get(),
                                           PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) != 0;
}

}  // namespace tarnelo

