// The reentrant kd-tree against ANN's (CKdTree): the same neighbours at the
// same distances on random points, ties in ascending index order on a grid,
// queries larger than the tree, an empty tree, and the same answers when
// many threads search one tree at once or build it, and the storage order
// queries can follow.
#include "numerics/KdTree.h"
#include "numerics/ThreadSafeKdTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

std::vector<Vector3> randomPoints(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vector3> points;
    for (int i = 0; i < n; ++i)
        points.push_back({u(rng), u(rng), u(rng)});
    return points;
}

TEST(ThreadSafeKdTree, FindsTheSameNeighboursAsAnn)
{
    const std::vector<Vector3> points = randomPoints(3000, 1);
    const CThreadSafeKdTree tree(points);
    const CKdTree ann(points);
    std::vector<int> a, b;
    std::vector<double> da, db;
    for (const Vector3& q : randomPoints(300, 2))
        for (const int k : {1, 5, 21}) {
            tree.Search(q, k, a, &da);
            ann.Search(q, k, b, &db);
            ASSERT_EQ(da, db);  // the same distances, nearest first
            ASSERT_EQ(a, b);    // random points: no ties
        }
}

TEST(ThreadSafeKdTree, EqualDistancesComeInIndexOrder)
{
    // A 5 x 5 x 5 grid queried at its points: six neighbours at distance 1.
    std::vector<Vector3> points;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 5; ++z)
                points.push_back({float(x), float(y), float(z)});
    const CThreadSafeKdTree tree(points);
    std::vector<int> found;
    std::vector<double> dists;
    tree.Search({2, 2, 2}, 7, found, &dists);
    const int centre = 2 * 25 + 2 * 5 + 2;
    EXPECT_EQ(found, (std::vector<int>{centre, centre - 25, centre - 5, centre - 1, centre + 1, centre + 5,
                                       centre + 25}));
    EXPECT_EQ(dists, (std::vector<double>{0, 1, 1, 1, 1, 1, 1}));
}

TEST(ThreadSafeKdTree, AsksForMoreThanItHoldsOrHoldsNothing)
{
    const CThreadSafeKdTree tree({{0, 0, 0}, {3, 0, 0}, {1, 0, 0}});
    std::vector<int> found;
    tree.Search({0.1f, 0, 0}, 21, found);
    EXPECT_EQ(found, (std::vector<int>{0, 2, 1}));

    const CThreadSafeKdTree empty({});
    empty.Search({0, 0, 0}, 5, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(empty.Size(), 0);
}

TEST(ThreadSafeKdTree, TreeOrderListsEveryIndexOnceNearInSpace)
{
    // Points 0 ... 999 on a line, given in shuffled order: in tree order
    // every index comes once, and the i-th one lies near x = i.
    std::vector<int> xs(1000);
    for (int i = 0; i < 1000; ++i)
        xs[static_cast<std::size_t>(i)] = i;
    std::shuffle(xs.begin(), xs.end(), std::mt19937(5));
    std::vector<Vector3> points;
    for (const int x : xs)
        points.push_back({float(x), 0, 0});
    const std::vector<int> order = CThreadSafeKdTree(points).IndicesInTreeOrder();
    ASSERT_EQ(order.size(), points.size());
    std::vector<bool> seen(points.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_GE(order[i], 0);
        ASSERT_LT(order[i], 1000);
        EXPECT_FALSE(seen[static_cast<std::size_t>(order[i])]) << order[i] << " twice";
        seen[static_cast<std::size_t>(order[i])] = true;
        EXPECT_LT(std::abs(xs[static_cast<std::size_t>(order[i])] - static_cast<int>(i)), 64) << i;
    }
    EXPECT_TRUE(CThreadSafeKdTree({}).IndicesInTreeOrder().empty());
}

TEST(ThreadSafeKdTree, ManyThreadsOnOneTreeGetTheSingleThreadAnswers)
{
    const std::vector<Vector3> points = randomPoints(20000, 3);
    const std::vector<Vector3> queries = randomPoints(4000, 4);
    const CThreadSafeKdTree tree(points);
    auto answer = [&](std::size_t begin, std::size_t end, std::vector<std::vector<int>>& out) {
        for (std::size_t i = begin; i < end; ++i)
            tree.Search(queries[i], 21, out[i]);
    };
    std::vector<std::vector<int>> serial(queries.size()), parallel(queries.size());
    answer(0, queries.size(), serial);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back(answer, t * 1000, (t + 1) * 1000, std::ref(parallel));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(serial, parallel);

    // Built on four threads: the same tree.
    const CThreadSafeKdTree builtInParallel(points, 4);
    std::vector<int> found;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        builtInParallel.Search(queries[i], 21, found);
        ASSERT_EQ(found, serial[i]);
    }
}

}  // namespace
