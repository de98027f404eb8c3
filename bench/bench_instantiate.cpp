// Template instantiation: a 200-object level template (poses, components with numbers, vectors, flags
// and references) instantiated from its parsed form, against building the same tree by hand in code,
// side by side in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

using Clock = std::chrono::steady_clock;
using namespace engine;

namespace {

constexpr int k_Objects = 200;
// Each row must get at least one cell, since links aim at the first cell of the next row;
// k_Objects therefore has to be at least 2 * k_Rows + 1.
constexpr int k_Rows = 10;
constexpr int k_Runs = 2000;
constexpr int k_WarmUpRuns = 50;
// Only printed beside the result: a slower median does not change the exit code.
constexpr double k_GoalMs = 1.0;

class BenchSpinner : public Component {
    DEFLECT_COMPONENT(BenchSpinner)
    float Speed = 0;
    Vector3 Axis{0, 1, 0};
    bool Loop = false;
    // The names given here are the keys levelJson writes for this component, so a renamed field
    // has to change in both places. buildByHand sets the members directly.
    void Describe(Fields& f) override { f("Speed", Speed)("Axis", Axis)("Loop", Loop); }
};

class BenchLink : public Component {
    DEFLECT_COMPONENT(BenchLink)
    Ref<GameObject> Target;
    Ref<BenchSpinner> Spinner;
    void Describe(Fields& f) override { f("Target", Target)("Spinner", Spinner); }
};

DEFLECT_REGISTER_COMPONENT(BenchSpinner);
DEFLECT_REGISTER_COMPONENT(BenchLink);

// One top, k_Rows rows under it and the cells under the rows: k_Objects objects in all. Every cell
// spins; every third cell links to the next row's first cell.
int cellsInRow(int row) {
    // The top and the rows count towards the total: 200 - 1 - 10 leaves 189 cells. Each row gets
    // 18 and the remainder of 9 goes to the first nine rows, so rows 0 to 8 have 19 cells and row
    // 9 has 18.
    const int cells = k_Objects - 1 - k_Rows;
    return cells / k_Rows + (row < cells % k_Rows ? 1 : 0);
}

// The path starts below the top object, and its parts must match the names levelJson gives to rows
// and cells.
std::string cellPath(int row, int cell) { return "Row" + std::to_string(row) + "/Cell" + std::to_string(cell); }

Json levelJson() {
    Json rows = Json::array();
    for (int r = 0; r < k_Rows; ++r) {
        Json cells = Json::array();
        for (int c = 0; c < cellsInRow(r); ++c) {
            Json components = Json::array(
                {{{"type", "BenchSpinner"}, {"Speed", 10.0 + c}, {"Axis", {0, 1, 0}}, {"Loop", c % 2 == 0}}});
            // The target usually lies in a row that comes later in the tree, so the path names an
            // object not yet described at this point. The last row wraps round: cells of Row9 link
            // to Row0/Cell0.
            if (c % 3 == 0)
                components.push_back({{"type", "BenchLink"},
                                      {"Target", cellPath((r + 1) % k_Rows, 0)},
                                      {"Spinner", cellPath((r + 1) % k_Rows, 0)}});
            cells.push_back({{"name", "Cell" + std::to_string(c)},
                             {"transform", {{"position", {c, 0, r}}, {"rotation", {0, 15 * c, 0}}}},
                             {"components", components}});
        }
        rows.push_back({{"name", "Row" + std::to_string(r)},
                        {"transform", {{"position", {0, 0, 2 * r}}}},
                        {"components", Json::array({{{"type", "BenchLink"}, {"Target", "."}}})},
                        {"children", cells}});
    }
    return {{"name", "Level"}, {"layer", 11}, {"children", rows}};
}

// The same tree written out in code, as a hand-made level would be.
GameObject& buildByHand(Scene& scene) {
    GameObject* top;
    {
        // The inner block ends the suspension before WakeTree below, and by then every link has
        // its target.
        Scene::AwakeSuspension suspension(scene);
        top = &scene.CreateGameObject("Level");
        top->SetLayer(11);
        std::vector<GameObject*> firstCells;
        // Links are collected in creation order and filled in afterwards, because the next row's
        // first cell does not exist while a row is being built.
        std::vector<BenchLink*> links;
        for (int r = 0; r < k_Rows; ++r) {
            GameObject& row = scene.CreateGameObject("Row" + std::to_string(r), &top->GetTransform());
            row.GetTransform().SetLocalPosition({0, 0, 2 * r});
            row.AddComponent<BenchLink>().Target = top;
            for (int c = 0; c < cellsInRow(r); ++c) {
                GameObject& cell = scene.CreateGameObject("Cell" + std::to_string(c), &row.GetTransform());
                cell.GetTransform().SetLocalPosition({c, 0, r});
                cell.GetTransform().SetLocalEulerAngles({0, 15 * c, 0});
                auto& spinner = cell.AddComponent<BenchSpinner>();
                spinner.Speed = 10.0f + c;
                spinner.Axis = {0, 1, 0};
                spinner.Loop = c % 2 == 0;
                if (c == 0) firstCells.push_back(&cell);
                if (c % 3 == 0) links.push_back(&cell.AddComponent<BenchLink>());
            }
        }
        // Each row's links point at the next row's first cell.
        std::size_t link = 0;
        for (int r = 0; r < k_Rows; ++r)
            for (int c = 0; c < cellsInRow(r); c += 3, ++link) {
                GameObject* next = firstCells[static_cast<std::size_t>((r + 1) % k_Rows)];
                links[link]->Target = next;
                links[link]->Spinner = next->GetComponent<BenchSpinner>();
            }
    }
    scene.WakeTree(*top);
    return *top;
}

struct Summary {
    double MedianMs;
    double P99Ms;
};

// Takes a copy, so sorting leaves the caller's samples in run order. The list must not be empty;
// with 2000 samples the median is element 1000 and the 99th percentile element 1980.
Summary summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 99 / 100]};
}

template <class Build>
double timeMs(Scene& scene, Build build) {
    const auto start = Clock::now();
    GameObject& top = build();
    // The clock stops before the tree is destroyed, so teardown is not counted, and no tree is
    // left in the scene for the next run.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    scene.DestroyImmediate(top);
    return ms;
}

// Compares names, component counts and child order only; poses, field values and link targets are
// not looked at. Equal child counts are established first, so the loop can index both trees.
bool sameTree(const GameObject& a, const GameObject& b) {
    const Transform& ta = a.GetTransform();
    const Transform& tb = b.GetTransform();
    if (a.Name() != b.Name() || a.Components().size() != b.Components().size() || ta.ChildCount() != tb.ChildCount())
        return false;
    for (int i = 0; i < ta.ChildCount(); ++i)
        if (!sameTree(ta.GetChild(i)->GetGameObject(), tb.GetChild(i)->GetGameObject())) return false;
    return true;
}

int countObjects(const Transform& t) {
    int n = 1;
    for (const Transform* c : t.Children()) n += countObjects(*c);
    return n;
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    CaptureSink errors;
    AssetStore store;
    Scene scene;

    const Json json = levelJson();
    const auto loadStart = Clock::now();
    const std::shared_ptr<const Template> level = ParseTemplate(json, "bench/Level.json", store);
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();

    GameObject& fromTemplate = Instantiate(scene, *level);
    GameObject& byHand = buildByHand(scene);
    const int objects = countObjects(fromTemplate.GetTransform());
    // The order matters: the chain of GetChild calls runs only once the shape is confirmed. Cell 0
    // of row 0 carries a link because 0 % 3 == 0, and its Spinner being set shows that a path to
    // another row was resolved.
    if (objects != k_Objects || !sameTree(fromTemplate, byHand) ||
        fromTemplate.GetTransform().GetChild(0)->GetChild(0)->GetGameObject().GetComponent<BenchLink>()->Spinner ==
            nullptr) {
        std::printf("the template and the hand-built tree differ (%d objects)\n", objects);
        return 1;
    }
    scene.DestroyImmediate(fromTemplate);
    scene.DestroyImmediate(byHand);

    std::vector<double> templateMs, handMs;
    // The first 50 rounds are dropped below, leaving 2000 samples a side, 1000 of them with the
    // template going first.
    for (int i = 0; i < k_WarmUpRuns + k_Runs; ++i) {
        // Take turns going first, so neither side always runs on a warmer cache.
        const bool templateFirst = i % 2 == 0;
        double t = 0, h = 0;
        // The explicit reference return type is needed: a plain lambda would return by value,
        // which timeMs could not bind to its GameObject&.
        if (templateFirst) t = timeMs(scene, [&]() -> GameObject& { return Instantiate(scene, *level); });
        h = timeMs(scene, [&]() -> GameObject& { return buildByHand(scene); });
        if (!templateFirst) t = timeMs(scene, [&]() -> GameObject& { return Instantiate(scene, *level); });
        if (i < k_WarmUpRuns) continue;
        templateMs.push_back(t);
        handMs.push_back(h);
    }

    const Summary t = summarise(templateMs);
    const Summary h = summarise(handMs);
    std::printf("%d-object template, %d runs (parsed and checked once, in %.2f ms):\n", k_Objects, k_Runs, loadMs);
    std::printf("  Instantiate from the template:  median %.3f ms, p99 %.3f ms (goal: under %.1f ms)\n", t.MedianMs,
                t.P99Ms, k_GoalMs);
    std::printf("  the same tree built in code:    median %.3f ms, p99 %.3f ms\n", h.MedianMs, h.P99Ms);
    std::printf("  ratio template/code: median %.2fx, p99 %.2fx\n", t.MedianMs / h.MedianMs, t.P99Ms / h.P99Ms);
    // Checked after the timings are printed, so they still appear when captured lines make the run
    // fail.
    if (!errors.Lines().empty()) {
        std::printf("loading reported %zu errors, first: %s\n", errors.Lines().size(), errors.Lines()[0].Text.c_str());
        return 1;
    }
    return 0;
}
