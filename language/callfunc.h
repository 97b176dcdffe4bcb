#ifndef LANGUAGE_CALLFUNC_H
#define LANGUAGE_CALLFUNC_H

// CallFuncObj carries out one call Name[arg, ..., pname->arg, ...]: it binds
// the arguments to parameter positions, narrows and then chooses the
// signature with fixed tie rules, completes the arguments with defaults,
// maps a listable function over arguments nested deeper than declared,
// checks games and the result, and hands back the values of by-reference
// parameters that received undefined variables.
//
// The fit of an argument to a declared type is a grade: 0 does not fit;
// 1 fits only because an integral number stands for a NUMBER; 2 fits;
// 3 and 4 are 1 and 2 reached only by listing.
//
// Invariants:
//  - the call reads the function object of the machine's table in place; a
//    definition or deletion of a function that a call in progress uses
//    first gives that call a private copy (see zemFunctionChanging), so
//    binding, the body being run and the write-back never see the change;
//  - Args[i] and the undefined reference of position i are owned by the
//    call object until CallFunction hands them on or the object is
//    destroyed; every failure leaves them owned, so nothing leaks;
//  - from binding to destruction the call holds a count on the game of
//    every argument (of the referent, for a reference copy), so the games
//    cannot go while the call runs.

#include <memory>

#include "foundation/gtext.h"
#include "language/portionspec.h"
#include "language/zemhash.h"

class Jorvel;
class Portion;
class RefHashTable;
class ReferencePortion;
class zemExpression;
class zemFunction;

// The largest number of parameters kept without heap storage.
constexpr int zemInlineParams = 8;

// What a call site remembers of its last call: the kinds of its positional
// arguments and the signature that binding chose for them. Binding depends
// on nothing else of a non-list value than its kind (its spec, the type a
// NULL stands for, whether a number is integral), so a later call of the
// same function object with arguments of the same kinds binds them without
// error to the same signature; it skips the matching and goes straight to
// completing the arguments. The memo holds while the machine's function
// epoch stays and the call keeps the table's function object.
struct zemCallMemo {
  // Plain fields, so that arrays of keys cost nothing to make: a depth-0
  // value's spec (its type and null flag), the type a NULL stands for, and
  // whether a number is integral.
  struct Key {
    PortionType type;
    PortionType nullType;
    bool nullable;
    bool integral;
    bool operator==(const Key &) const = default;
  };

  bool valid = false;
  // Changes with every change of the memo, so that a caller may tell that a
  // call nested in its arguments has rewritten it.
  unsigned long version = 0;
  // Whether the integrality of a number at position p took part in
  // binding (a signature takes an INTEGER there, or the signatures were
  // graded): where it did not, a number of either kind binds the same way.
  bool integralMatters[zemInlineParams] = {};
  const zemFunction *function = nullptr;
  const Jorvel *machine = nullptr;
  unsigned long epoch = 0;
  int count = 0;
  int chosen = -1;
  int maxParams = 0;  // of function, so that a call need not walk its signatures
  Key keys[zemInlineParams];

  // A plain call: the chosen signature is built-in, takes exactly count
  // parameters, all by value, and every key is a number, boolean or text
  // that is not null. Such a call, with arguments of these keys made as
  // value copies, needs nothing of the call object but the handler and the
  // result check (see CallFuncObj::CallPlain).
  bool plain = false;
  // A plain call whose handler only reads its arguments (ReadsArgsOnly): it
  // may be handed the values of variables and constants themselves.
  bool inPlace = false;
  Portion *(*handler)(Portion **) = nullptr;
  PortionSpec returnType;

  // A plain user call: as a plain call, but the chosen signature is
  // user-defined; body and scopeName are what the machine runs it with
  // (see CallFuncObj::CallPlainUser).
  bool plainUser = false;
  zemExpression *body = nullptr;
  gText scopeName;
  // The scope of the site's last plain user call, kept for the next (see
  // Jorvel::ExecuteUserFunc).
  zemKeptScope keptScope;

  zemCallMemo() = default;
  zemCallMemo(const zemCallMemo &) = delete;
  zemCallMemo &operator=(const zemCallMemo &) = delete;
  ~zemCallMemo();

  // Whether the memo still speaks for a call of function on the machine.
  bool Holds(const zemFunction *f, const Jorvel *m, unsigned long currentEpoch) const {
    return valid && function == f && machine == m && epoch == currentEpoch;
  }
};

class CallFuncObj {
 public:
  // A call of function (the machine's table entry, not owned) at line of
  // file, for the messages; file must outlive the call object (it is the
  // calling node's). memo, when given, is the call site's: it is read to
  // bind faster and updated after a call that bound all its arguments by
  // position.
  CallFuncObj(zemFunction *function, int line, const gText &file, zemCallMemo *memo = nullptr);
  ~CallFuncObj();
  CallFuncObj(const CallFuncObj &) = delete;
  CallFuncObj &operator=(const CallFuncObj &) = delete;

  // The next argument is the named one; returns true or throws.
  bool SetCurrParamIndex(const gText &name);
  // Binds value (owned from now on, also on failure) to the next position;
  // mayConvert lets a reference copy given to a by-value parameter become a
  // value copy. settled says that nothing evaluated before the call is made
  // can change value (no further argument has effects). Returns true or
  // throws.
  bool SetCurrParam(Portion *value, bool mayConvert, bool settled = false);

  // The largest parameter count among the signatures: the size of out.
  int MaxParams() const { return maxParams; }
  // Completes and performs the call: the new result, owned by the caller.
  // out[0 .. MaxParams() - 1] receives the final values of by-reference
  // positions that received an undefined variable (owned by the caller),
  // null elsewhere.
  Portion *CallFunction(Jorvel *machine, Portion **out);
  // The reference whose variable must receive out[i], or null.
  ReferencePortion *GetParamRef(int i) const;

  // Called before the machine changes the function of the given name:
  // every call in progress of it takes a private copy of the function.
  static void FunctionChanging(const gText &name);

  // A call whose arguments are being evaluated before its call object is
  // made, for as long as it lives: a definition or deletion of its function
  // meanwhile leaves it a private copy of the function as it was, as it
  // leaves a call object its own.
  class Watch {
   public:
    explicit Watch(zemFunction *f) : function(f), outer(active) { active = this; }
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    // The function as it was when the watch began (a copy once changed).
    zemFunction *Function() const { return copy ? copy : function; }
    bool Changed() const { return copy != nullptr; }

   private:
    friend class CallFuncObj;
    static inline Watch *active = nullptr;
    zemFunction *function;
    zemFunction *copy = nullptr;
    Watch *outer;
  };

  // Whether value, given for position p, has the key the memo names there
  // (the integrality of a number counting only where it matters).
  static bool FitsMemo(const zemCallMemo &memo, int p, const Portion *value);
  // Performs a call that memo (plain, and holding for the call) decides,
  // with args[0 .. memo.count - 1] the value copies of the arguments, each
  // fitting the memo (for an inPlace memo, the arguments' values themselves,
  // which the handler only reads); args stay the caller's. name, line and file are the
  // call's, for the messages. The result, owned by the caller; the errors
  // and the "In function" line are those of an ordinary call.
  static Portion *CallPlain(const zemCallMemo &memo, const gText &name, int line, const gText &file,
                            Portion **args);
  // The same for a plain user call: runs the body in a scope of its own
  // with the arguments as its locals. args[i] is null afterwards where the
  // scope took the value over. A definition or deletion of the function
  // while the body runs leaves the call its signature and body, as it does
  // an ordinary call.
  static Portion *CallPlainUser(zemCallMemo &memo, const gText &name, int line,
                                const gText &file, Portion **args);

 private:
  // What the call keeps for one position besides its argument: the
  // undefined variable given there and how the argument was given. A held
  // game takes the next free slot, whatever its argument's position (one
  // count per position at most, so maxParams slots suffice).
  struct Slot {
    ReferencePortion *undefinedRef = nullptr;
    void *game = nullptr;
    bool supplied = false;
    bool mayConvert = false;
    bool gameEfg = false;
  };
  const zemFunction &Func() const { return *func; }
  const gText &Name() const;
  // The scope name of the chosen signature: the name and one character
  // of code chosen + 1.
  gText ScopeName() const;
  int ComputeFuncIndex();
  void CompleteArgs();
  Portion *CallNormalFunction(Jorvel *machine, Portion **args);
  Portion *CallListFunction(Jorvel *machine, Portion **args);
  void HoldGame(const Portion *value);
  void TakePrivateCopy();
  // Sets every signature matching, as binding starts.
  void StartMatching();
  // Fails unless result fits the declared return type ret (an untyped list
  // of the declared depth, or deeper in a listed call, takes ret's type).
  static void CheckResult(Portion *result, const PortionSpec &ret, bool listed, const gText &name);
  // Binds value to the next position with every check; holds its game when
  // hold is set.
  void Bind(Portion *value, bool mayConvert, bool hold);
  // Binds the arguments kept aside for the memo in the ordinary way and
  // stops using the memo.
  void BindDeferred();
  // The memo's key of a bound value; false for a value binding does not
  // judge by kind alone (a list, an undefined variable).
  static bool KeyOf(const Portion *value, zemCallMemo::Key &key);
  // Whether the memo may judge value, of that key, at the next position.
  bool MemoDecides(const Portion *value, const zemCallMemo::Key &key, bool settled) const;
  // Stores the outcome of this call's binding in the memo, when it bound
  // positional values only.
  void Remember(const Jorvel *machine);

  const zemFunction *func;  // the table's object, or privateCopy
  zemFunction *privateCopy = nullptr;
  int line;
  const gText &file;
  int chosen = -1;
  int maxParams = 0;
  int nextParam = 0;
  bool listedCall = false;
  bool graded = false;  // ComputeFuncIndex chose by grading the signatures
  int fitting = 0;       // the signatures it graded above 0

  // The arguments stay one array of their own: the handlers and the user
  // function's scope read and replace them through it.
  Portion **args;
  Slot *slots;
  bool *stillMatching = nullptr;
  int numSignatures;
  int numGames = 0;
  Portion *inlineArgs[zemInlineParams];
  Slot inlineSlots[zemInlineParams];
  bool inlineMatching[zemInlineParams];
  std::unique_ptr<Portion *[]> heapArgs;
  std::unique_ptr<Slot[]> heapSlots;
  std::unique_ptr<bool[]> heapMatching;

  CallFuncObj *outer;  // the call in progress that this one interrupted

  zemCallMemo *memo;
  unsigned long startEpoch;
  bool memoLive = false;  // the memo may still decide this call
  bool named = false;     // a named argument was given
  int deferred = 0;       // positions 0 .. deferred - 1 await binding
  // The keys of the values as they were bound, for positions below
  // zemInlineParams (keyed false where a value has none).
  zemCallMemo::Key boundKeys[zemInlineParams];
  bool keyed[zemInlineParams] = {};
};

// The fit grade of value to the declared type (0 to 4, as above).
int ArgumentFit(const Portion *value, const PortionSpec &declared, bool listable, bool forReturn);
// The same for a value whose spec is already known.
int ArgumentFit(const Portion *value, PortionSpec spec, const PortionSpec &declared, bool listable,
                bool forReturn);

#endif  // LANGUAGE_CALLFUNC_H
