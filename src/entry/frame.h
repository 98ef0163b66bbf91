// What the five entry points share: the option list, the conversion of scalar
// arguments and options, and the delivery of every failure to R.
#ifndef TOLVANE_ENTRY_FRAME_H
#define TOLVANE_ENTRY_FRAME_H

#include <Rcpp.h>

#include <string>

// The option list of one entry call, turned into an R list when it is not one
// (through R's as.list, whose value must be a list) and kept from R's garbage
// collector while it is held.
class OptionList {
  public:
    explicit OptionList(SEXP params);
    ~OptionList();
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;

    // The element whose name equals key exactly; the first one wins.
    SEXP operator[](const char* key) const;

  private:
    SEXP list_;
};

// One value from an R vector of length 1, converted as R's as.integer(),
// as.double() and as.logical() convert it (a fraction truncates). NA is never
// a count, a size, a code or a flag: as_int and as_bool refuse it, naming the
// argument or option key; as_int_or_na passes it on, for a value whose NA is
// refused later with the other values it may not take.
int as_int(SEXP x, const char* name);
int as_int_or_na(SEXP x);
double as_double(SEXP x);
bool as_bool(SEXP x, const char* name);
std::string as_string(SEXP x);

namespace frame_detail {
enum class Failure { none, interrupt, condition, unknown, longjump };
SEXP make_condition(const std::exception& ex);
SEXP signal_failure(Failure failure, SEXP payload);
}  // namespace frame_detail

// Runs the body of an entry point. Everything the body owns is destroyed by
// the time its failure is looked at, so the operator, the driver and the
// option list are gone before R signals the error.
template <typename Body>
SEXP run_entry(Body&& body) {
    using frame_detail::Failure;
    Failure failure = Failure::none;
    SEXP payload = R_NilValue;
    try {
        return body();
    } catch (Rcpp::internal::InterruptedException&) {
        failure = Failure::interrupt;
    } catch (Rcpp::LongjumpException& ex) {
        failure = Failure::longjump;
        payload = ex.token;
    } catch (std::exception& ex) {
        failure = Failure::condition;
        payload = PROTECT(frame_detail::make_condition(ex));
    } catch (...) {
        failure = Failure::unknown;
    }
    return frame_detail::signal_failure(failure, payload);
}

#endif
