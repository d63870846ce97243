// Boost.JSON's compiled part, once for every binary that links pravik_json.
#include <boost/json/src.hpp>
