#include "LiteralStages.h"

namespace tess::test {

LiteralResult literalDetectAndLabel(const RgbRaster &input, DetectionMode mode, Channel channel, int threshold)
{
    LiteralResult out;
    out.rgb = input;
    const uint32_t H = input.height, W = input.width;
    out.labels.resize(W, H);
    out.sizes.assign(size_t(6) * W * H + 1, 0);
    auto label = [&](int64_t r, int64_t c) -> uint32_t & { return out.labels.row(uint32_t(r))[c]; };
    uint32_t &N = out.labelCount;
    auto &sizes = out.sizes;
    for (int64_t r = 0; r < H; ++r) {
        for (int64_t c = 0; c < W; ++c) {
            uint8_t *p = out.rgb.row(uint32_t(r)) + 3 * c;
            if (!isDetected(mode, channel, threshold, p[2], p[1], p[0])) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            out.pixelTotal += 1;
            const uint32_t left = c > 0 ? label(r, c - 1) : 0;
            const uint32_t up = r > 0 ? label(r - 1, c) : 0;
            if (left == 0 && up == 0)
                N = N + 1;
            label(r, c) = N;
            sizes[N] += 1;
            if (r == 0)
                continue;
            uint32_t target = N;
            if (left != 0 && left < target)
                target = left;
            if (up != 0 && up < target)
                target = up;
            if (left == 0 && up == 0)
                continue;
            if (!(left < N || up < N))
                continue;
            label(r, c) = target;
            sizes[N] -= 1;
            sizes[target] += 1;
            int64_t k = c;
            while (true) {
                if (sizes[N] == 0)
                    break;
                const uint32_t E = label(r, k);
                if (E == N) {
                    label(r, k) = target;
                    sizes[E] -= 1;
                    sizes[target] += 1;
                }
                k = k - 1;
                if (k <= 0)
                    break;
                if (E == 0)
                    break;
            }
        }
    }
    return out;
}

namespace {

struct Offset {
    int dr, dc;
};

void sweep(LiteralResult &res, bool columns, bool backward, std::initializer_list<Offset> neighbours)
{
    const int64_t H = res.labels.height, W = res.labels.width;
    auto at = [&](int64_t r, int64_t c) -> uint32_t {
        if (r < 0 || c < 0 || r >= H || c >= W)
            return 0;
        return res.labels.row(uint32_t(r))[c];
    };
    auto visit = [&](int64_t r, int64_t c) {
        uint32_t cur = at(r, c);
        if (cur == 0)
            return;
        std::vector<uint32_t> read;
        for (const Offset &o : neighbours)
            read.push_back(at(r + o.dr, c + o.dc));
        for (uint32_t n : read) {
            if (n != 0 && n < cur) {
                res.sizes[cur] -= 1;
                res.sizes[n] += 1;
                cur = n;
                res.labels.row(uint32_t(r))[c] = cur;
            }
        }
    };
    const int64_t outer = columns ? W : H, inner = columns ? H : W;
    for (int64_t i = 0; i < outer; ++i) {
        const int64_t o = backward ? outer - 1 - i : i;
        for (int64_t j = 0; j < inner; ++j) {
            const int64_t n = backward ? inner - 1 - j : j;
            if (columns)
                visit(n, o);
            else
                visit(o, n);
        }
    }
}

} // namespace

void literalPropagate(LiteralResult &res, int k)
{
    if (k >= 1) {
        sweep(res, false, true, {{0, 1}, {1, 0}});
        sweep(res, false, false, {{0, -1}, {-1, 0}});
    }
    for (int pair = 2; pair <= k && pair <= 4; ++pair) {
        sweep(res, true, true, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
        sweep(res, true, false, {{-1, 0}, {0, -1}, {1, 0}, {0, 1}});
    }
}

} // namespace tess::test
